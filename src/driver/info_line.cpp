#include "driver/info_line.h"

// The information line's fields come with the bitmap font; until then nothing is drawn.
void DrawInfoLine() {}
