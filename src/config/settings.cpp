#include "config/settings.h"

void ResetSettings()
{
    WaitAtStartup = 50;
    IntroMessage = 1;
    DisplayInfo = 0;
    BigPixels = 0;
    ChangePalette = 1;
    ChaoticMorph = 1;
    Explosions = 1;
    NameNoise = 0;
    ObjectDuration = 200;
    RandomMorphDuration = 0;
    MorphDuration = 30;
}
