// The setup dialog, opened by PrintScreen during the show, and the settings header.
#pragma once

// Asks the settings, stores the answers at once, saves them and redraws or clears the
// settings header.
void SetupDialog();

// Draws the settings line and the information line's labels on both pages.
void DrawSettingsHeader();
