#include "platform/polyline_reducer.h"

namespace platform {

namespace {

void pushDistinct(std::vector<Point>& out, Point p) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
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
            for (std::size_t i = begin; i < n; ++i) pushDistinct(out, points[i]);
        } else {
            pushDistinct(out, points[begin]);
            pushDistinct(out, Point{x, low});
            pushDistinct(out, Point{x, high});
            pushDistinct(out, points[end - 1]);
        }
        begin = end;
    }
}

}  // namespace platform
