// Where the picture stands on the page (hosts/common/picture_geometry.h): the largest 4:3
// area of the room the page gives it, centred, and the canvas behind it a whole multiple
// of the frame on each axis, which the browser scales linearly to that area.
#pragma once

namespace web {

struct PageLayout {
    int width = 0;  // the picture on the page, in device pixels
    int height = 0;
    int backingWidth = 0;  // the canvas' backing store
    int backingHeight = 0;
};

// The layout in a room of roomWidth x roomHeight device pixels (at least 1 x 1 is laid out).
PageLayout LayOutPage(int roomWidth, int roomHeight);

}  // namespace web
