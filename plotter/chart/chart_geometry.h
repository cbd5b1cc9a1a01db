#pragma once
// The geometry a screen paint leaves behind for the cursor read-out and the
// navigation: pane rectangles, scales and read-out positions.

#include <cstdint>

#include "platform/canvas.h"

namespace plotter {

// What a paint stores for the read-out and the navigation. The rectangles
// are written by every paint, the scales only when at least two records are
// loaded, the read-out positions only when the read-out is on as well.
struct ChartGeometry {
    platform::Rect overallRect;
    platform::Rect closeupRect;
    double overallXScale = 0.0;
    double overallYScale = 0.0;
    double closeupXScale = 0.0;
    double closeupYScale = 0.0;
    std::int16_t dateValueX = 0;
    std::int16_t spotsValueX = 0;
    std::int16_t fluxValueX = 0;
    std::int16_t cursorValueX = 0;
    std::int16_t overallLabelY = 0;
    std::int16_t closeupLabelY = 0;
};

}  // namespace plotter
