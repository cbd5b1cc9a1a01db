#pragma once
// Shortens a polyline before it is drawn with an aliased pen, without
// changing a single pixel.
//
// A chart series has far more points than its pane has pixel columns, so
// many consecutive points share an x. Drawn one pixel wide (or with a square
// pen made from that line), the segments between such points only fill a
// column between the lowest and highest of them; the segments into and out of
// the run are fixed by its first and last point. So each run of equal x is
// replaced by its first, lowest, highest and last point, which draws the same
// column; the lowest and highest are visited in the order that lets one of
// them fall on the first or last point when it can. The last run is kept whole, because the end point of a polyline is
// not drawn and whether it shows depends on the points before it in that run.
//
// A polygon's fill is unchanged as well: vertical edges at one x cross each
// scan line between the run's first and last point an odd number of times,
// whatever lies between, so both fill rules see the same parity.
//
// This does not hold for styled (dotted) pens, whose pattern follows the
// length of the path, nor for round wide pens; callers reduce only solid
// lines drawn from a one-pixel path.

#include <span>
#include <vector>

#include "platform/canvas.h"

namespace platform {

// Appends the reduced polyline to out (which is cleared first). Consecutive
// equal points are merged, since a zero-length segment draws nothing, and so
// are lines that carry straight on along an axis (a level stretch).
void reducePolyline(std::span<const Point> points, std::vector<Point>& out);

inline std::vector<Point> reducePolyline(std::span<const Point> points) {
    std::vector<Point> out;
    reducePolyline(points, out);
    return out;
}

}  // namespace platform
