/*
 * Both overloads run one template: it loads the cloud in blocks of up to 16 points, lets turn
 * change each block in place, projects it and gathers the drawn points into batches for the
 * adapter. Mode and Enable Set/Reset are written once, ahead of the first batch, because the
 * painting of each point depends on them.
 */
#include "engine/plot.h"

#include "engine/point_block.h"
#include "engine/projection.h"
#include "pc/pc.h"
#include "screen/display.h"
#include "screen/screen_state.h"

namespace {

// Points handed to the adapter in one call.
constexpr int BatchSize = 512;

// Projects the cloud block by block, each block first passed to turn (the rotation, or
// nothing), and paints the drawn points in batches.
template <class Turn>
void Plot(int16_t centreX, int16_t centreY, const PointCloud& cloud, uint16_t distance, uint8_t baseColour,
          PointSize size, const Turn& turn)
{
    const Projection view(centreX, centreY, distance, baseColour, VgaPresent != 0, size == PointSize::BigPixel);
    const uint16_t rowStep = view.BigPixels() ? 80 : 0;
    const uint8_t page = DrawPage == 1 ? 1 : 0;

    OutW(Port::GcIndex, 0x00 << 8 | Gc::Mode);
    OutW(Port::GcIndex, 0x0F << 8 | Gc::EnableSetReset);

    pc::PointWrite batch[BatchSize];
    int batched = 0;
    const Point3* points = cloud.Points();
    const int count = cloud.Size();
    PointBlock block;
    for (int start = 0; start < count; start += PointBlock::Size) {
        block.Load(points + start, count - start < PointBlock::Size ? count - start : PointBlock::Size);
        turn(block);
        batched += view.Project(block, batch + batched);
        // Project needs room for a whole block, so the batch is painted once fewer than 16 slots
        // are free: 496 points leave exactly 16 and wait, 497 are painted.
        if (batched > BatchSize - PointBlock::Size) {
            PaintPoints(page, rowStep, batch, batched);
            batched = 0;
        }
    }
    // Paints what the last blocks left; for an empty cloud batched is still 0 here.
    PaintPoints(page, rowStep, batch, batched);
}

}  // namespace

void PlotCloud(int16_t centreX, int16_t centreY, const PointCloud& cloud, uint16_t distance, uint8_t baseColour,
               PointSize size)
{
    Plot(centreX, centreY, cloud, distance, baseColour, size, [](PointBlock&) {});
}

void PlotCloud(int16_t centreX, int16_t centreY, const PointCloud& cloud, const Rotation& turn, uint16_t distance,
               uint8_t baseColour, PointSize size)
{
    Plot(centreX, centreY, cloud, distance, baseColour, size, [&turn](PointBlock& block) { turn.Apply(block); });
}
