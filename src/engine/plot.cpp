#include "engine/plot.h"

#include "engine/projection.h"
#include "pc/pc.h"
#include "screen/screen_state.h"

namespace {

// A latched read-modify-write: the read loads the latches, so the pixels outside the Bit
// Mask keep their colours; the written value itself is not used (Set/Reset feeds all
// four planes).
inline void Touch(uint16_t segment, uint16_t offset) { WriteByte(segment, offset, ReadByte(segment, offset)); }

}  // namespace

void PlotCloud(int16_t centreX, int16_t centreY, const PointCloud& cloud, uint16_t distance, uint8_t baseColour,
               PointSize size)
{
    const Projection view(centreX, centreY, distance, baseColour, VgaPresent != 0, size == PointSize::BigPixel);
    const uint16_t rowStep = view.BigPixels() ? 80 : 0;
    const uint16_t segment = DrawPage == 1 ? Segment::Page1 : Segment::Page0;

    OutW(Port::GcIndex, 0x00 << 8 | Gc::Mode);
    OutW(Port::GcIndex, 0x0F << 8 | Gc::EnableSetReset);

    const Point3* points = cloud.Points();
    const uint16_t count = cloud.Size();
    for (uint16_t i = 0; i < count; ++i) {
        ProjectedPoint at;
        if (!view.Project(points[i], at)) continue;
        OutW(Port::GcIndex, static_cast<uint16_t>(at.colour << 8 | Gc::SetReset));
        OutW(Port::GcIndex, static_cast<uint16_t>(at.mask << 8 | Gc::BitMask));
        Touch(segment, at.offset);
        if (rowStep) Touch(segment, static_cast<uint16_t>(at.offset + rowStep));
        if (at.spills) {
            OutW(Port::GcIndex, 0x80 << 8 | Gc::BitMask);
            Touch(segment, static_cast<uint16_t>(at.offset + 1));
            if (rowStep) Touch(segment, static_cast<uint16_t>(at.offset + 1 + rowStep));
        }
    }
}
