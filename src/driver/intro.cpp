#include "driver/intro.h"

// The intro's text needs the bitmap font; until it exists the show starts from the random
// cloud.
void RunIntro() {}
