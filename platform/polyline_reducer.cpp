#include "platform/polyline_reducer.h"

namespace platform {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// Appends p, merging it with the point before when they are equal, and
// dropping the point before when it lies on a straight line along an axis,
// in one direction, between its neighbours: one line there walks the same
// pixels as the two it replaces.
void pushPoint(std::vector<Point>& out, Point p) {
    if (!out.empty() && out.back() == p) return;
    const std::size_t n = out.size();
    if (n >= 2) {
        const Point a = out[n - 2];
        const Point b = out[n - 1];
        const bool horizontal = a.y == b.y && b.y == p.y && sign(b.x - a.x) == sign(p.x - b.x);
        const bool vertical = a.x == b.x && b.x == p.x && sign(b.y - a.y) == sign(p.y - b.y);
        if (horizontal || vertical) {
            out.back() = p;
            return;
        }
    }
    out.push_back(p);
}

}  // namespace

void reducePolyline(std::span<const Point> points, std::vector<Point>& out) {
    out.clear();
    out.reserve(points.size() < 64 ? points.size() : points.size() / 4 + 8);
    const std::size_t n = points.size();
    std::size_t begin = 0;
    while (begin < n) {
        std::size_t end = begin + 1;  // one past the run of equal x
        const std::int16_t x = points[begin].x;
        std::int16_t low = points[begin].y;
        std::int16_t high = low;
        while (end < n && points[end].x == x) {
            if (points[end].y < low) low = points[end].y;
            if (points[end].y > high) high = points[end].y;
            ++end;
        }
        if (end == n) {
            for (std::size_t i = begin; i < n; ++i) pushPoint(out, points[i]);
        } else {
            // Down to the lowest and up to the highest, or the other way
            // round when the run starts at its highest or ends at its lowest:
            // then that extreme is a point already there.
            const Point first = points[begin];
            const Point last = points[end - 1];
            const bool highFirst = first.y == high || last.y == low;
            pushPoint(out, first);
            pushPoint(out, Point{x, highFirst ? high : low});
            pushPoint(out, Point{x, highFirst ? low : high});
            pushPoint(out, last);
        }
        begin = end;
    }
}

}  // namespace platform
