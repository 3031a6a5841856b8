/*
 * Writes the header's initial values again; both sets must agree.
 */
#include "screen/screen_state.h"

void ResetScreenState()
{
    DrawPage = 1;
    VgaPresent = 0;
    MouseStartX = 0;
    MouseStartY = 0;
}
