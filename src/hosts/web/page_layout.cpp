/*
 * Fits the picture into the room, with each side raised to at least 1, then sizes the backing
 * store from that picture, not the room.
 */
#include "hosts/web/page_layout.h"

#include <algorithm>

#include "hosts/common/picture_geometry.h"

namespace web {

PageLayout LayOutPage(int roomWidth, int roomHeight)
{
    const host::PictureRect picture = host::FitPicture(std::max(roomWidth, 1), std::max(roomHeight, 1));
    const host::PageMultiple backing = host::WholeMultipleOfPage(picture.width, picture.height);
    return PageLayout{picture.width, picture.height, backing.width, backing.height};
}

}  // namespace web
