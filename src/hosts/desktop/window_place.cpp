/*
 * Fits a 4:3 inside into the usable area less its margins and the title bar's room, then centres
 * it, title bar included.
 */
#include "hosts/desktop/window_place.h"

#include <algorithm>

namespace host {

PictureRect DefaultWindowRect(const PictureRect& usable)
{
    const int margin = usable.height / WindowMarginDivisor;
    PictureRect fit = FitPicture(usable.width - 2 * margin, usable.height - 2 * margin - TitleBarRoom);
    // Both sides are replaced together, which keeps 4:3; in an area 300 wide, x becomes -10.
    if (fit.width < SmallestWindowWidth || fit.height < SmallestWindowHeight) {
        fit.width = SmallestWindowWidth;
        fit.height = SmallestWindowHeight;
    }
    PictureRect rect;
    rect.width = fit.width;
    rect.height = fit.height;
    rect.x = usable.x + (usable.width - rect.width) / 2;
    // The title bar sits above the inside: the two together are centred.
    rect.y = usable.y + TitleBarRoom + std::max(0, (usable.height - TitleBarRoom - rect.height) / 2);
    return rect;
}

}  // namespace host
