#include "screen/setup_dialog.h"

// The dialog and the header are drawn with the bitmap font; until it exists, a PrintScreen
// press opens nothing and the header stays blank.
void SetupDialog() {}

void DrawSettingsHeader() {}
