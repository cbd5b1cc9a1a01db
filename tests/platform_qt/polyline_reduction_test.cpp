// The reduction of polylines and polygons must not change a pixel: the
// reduced and the full path are drawn through the canvas and compared.
#include "platform/polyline_reducer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "canvas_image.h"
#include "platform/qt/qt_canvas.h"

namespace platform {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr int kLeft = 21;
constexpr int kRight = 1260;
constexpr int kBottom = 420;

std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

// A series as the chart builds it: a lead point at the left edge, then one
// point per value, x walking by the pane width over the count, y from the
// value with the bottom as the floor (and no ceiling).
std::vector<Point> seriesPoints(const std::vector<double>& values, double yScale, int left = kLeft,
                                int right = kRight, int bottom = kBottom) {
    std::vector<Point> points;
    const double xScale = double(right - left - 1) / double(values.size());
    auto yOf = [&](double v) { return std::min(bottom, bottom - int(v * yScale) - 1); };
    points.push_back({s16(left), s16(yOf(values.front()) + 1)});
    double x = left;
    for (double v : values) {
        x += xScale;
        if (int(x) > right - 1) x = right - 1;
        points.push_back({s16(int(x)), s16(yOf(v))});
    }
    return points;
}

// Closed along the pane's bottom, as a filled series is.
std::vector<Point> closed(std::vector<Point> points, int bottom = kBottom) {
    const Point first = points.front();
    points.push_back({points.back().x, s16(bottom - 1)});
    points.push_back({first.x, s16(bottom - 1)});
    points.push_back(first);
    return points;
}

// Sun-spot-like numbers: an eleven-year cycle with day-to-day noise.
std::vector<double> solarLike(int days, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 18.0);
    std::vector<double> v;
    for (int i = 0; i < days; ++i) {
        const double cycle = 90.0 - 85.0 * std::cos(2.0 * M_PI * i / 4018.0);
        v.push_back(std::max(0.0, cycle + noise(rng) * cycle / 60.0));
    }
    return v;
}

std::vector<double> randomWalk(int days, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-40, 40);
    std::vector<double> v;
    double y = 150;
    for (int i = 0; i < days; ++i) {
        y = std::clamp(y + step(rng), -20.0, 420.0);
        v.push_back(y);
    }
    return v;
}

// Values held for days at a time, in coarse steps, some at the floor: runs
// of equal y across columns and along them.
std::vector<double> stepped(std::vector<double> v) {
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = i % 97 < 40 ? 0.0 : std::round(v[i - i % 9] / 60.0) * 60.0;
    return v;
}

// Wholly random points, x wandering both ways, some off the image.
std::vector<Point> scattered(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dx(-1, 3);
    std::uniform_int_distribution<int> y(-30, kHeight + 30);
    std::vector<Point> points;
    int x = 10;
    for (int i = 0; i < n; ++i) {
        x = std::clamp(x + dx(rng), -5, kWidth + 5);
        points.push_back({s16(x), s16(y(rng))});
    }
    return points;
}

bool sameImage(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return false;
    return true;
}

enum class Shape { Polyline, FilledPolygon, FillOnly };

QImage draw(const std::vector<Point>& points, Shape shape, int penWidth, bool reduce) {
    return test::render(kWidth, kHeight, [&](QtCanvas& c) {
        c.setReduction(reduce);
        c.selectPen(shape == Shape::FillOnly ? stock::nullPen
                                             : Pen{PenStyle::Solid, penWidth, rgb(255, 0, 0)});
        c.selectBrush(Brush{BrushStyle::Solid, rgb(0, 255, 255)});
        if (shape == Shape::Polyline)
            c.polyline(points);
        else
            c.polygon(points);
    });
}

struct Dataset {
    const char* name;
    std::vector<Point> points;
};

std::vector<Dataset> datasets() {
    return {
        {"solar cycle, 30000 days", seriesPoints(solarLike(30000, 1), 1.6)},
        {"random walk, 30000 days", seriesPoints(randomWalk(30000, 2), 0.9)},
        {"random walk, 3000 days", seriesPoints(randomWalk(3000, 3), 0.9)},
        {"close-up, 252 days", seriesPoints(solarLike(252, 4), 1.6, kLeft, kRight)},
        {"scattered points", scattered(3000, 5)},
        {"flat stretches, 30000 days", seriesPoints(stepped(randomWalk(30000, 6)), 0.9)},
        {"flat stretches, 252 days", seriesPoints(stepped(randomWalk(252, 8)), 0.9)},
    };
}

TEST(PolylineReduction, DrawsTheSamePixelsAsTheFullPolyline) {
    for (const Dataset& d : datasets()) {
        for (const int width : {1, 2}) {
            SCOPED_TRACE(testing::Message() << d.name << ", pen " << width);
            EXPECT_TRUE(sameImage(draw(d.points, Shape::Polyline, width, false),
                                  draw(d.points, Shape::Polyline, width, true)));
        }
    }
}

TEST(PolylineReduction, DrawsTheSamePixelsAsTheFullPolygon) {
    for (const Dataset& d : datasets()) {
        const std::vector<Point> polygon = closed(d.points);
        for (const Shape shape : {Shape::FilledPolygon, Shape::FillOnly}) {
            for (const int width : {1, 2}) {
                SCOPED_TRACE(testing::Message() << d.name << ", pen " << width
                                                << (shape == Shape::FillOnly ? ", no pen" : ""));
                EXPECT_TRUE(sameImage(draw(polygon, shape, width, false),
                                      draw(polygon, shape, width, true)));
            }
        }
        // Taken as a polygon without the closing points, the scattered set
        // crosses itself everywhere: a hard case for the odd-even fill.
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(sameImage(draw(d.points, Shape::FillOnly, 1, false),
                              draw(d.points, Shape::FillOnly, 1, true)));
    }
}

TEST(PolylineReduction, KeepsAtMostFourPointsAColumnExceptInTheLastRun) {
    const std::vector<Point> full = seriesPoints(solarLike(30000, 7), 1.6);
    const std::vector<Point> reduced = reducePolyline(full);
    EXPECT_EQ(reduced.front(), full.front());
    EXPECT_EQ(reduced.back(), full.back());
    const int columns = kRight - kLeft;
    int lastRun = 0;
    for (auto it = full.rbegin(); it != full.rend() && it->x == full.back().x; ++it) ++lastRun;
    EXPECT_LE(reduced.size(), size_t(4 * columns + lastRun));
    EXPECT_LT(reduced.size(), full.size() / 5);
}

TEST(PolylineReduction, ReplacesARunByFirstLowestHighestAndLast) {
    struct Case {
        const char* name;
        std::vector<Point> in, expected;
    };
    const Case cases[] = {
        {"lowest, then highest",
         {{1, 5}, {2, 7}, {2, 3}, {2, 9}, {2, 4}, {2, 6}, {3, 1}, {3, 1}, {4, 2}},
         {{1, 5}, {2, 7}, {2, 3}, {2, 9}, {2, 6}, {3, 1}, {4, 2}}},
        {"starting at the highest", {{1, 5}, {2, 9}, {2, 3}, {2, 6}, {2, 4}, {3, 1}, {4, 2}},
         {{1, 5}, {2, 9}, {2, 3}, {2, 4}, {3, 1}, {4, 2}}},
        {"ending at the lowest", {{1, 5}, {2, 6}, {2, 9}, {2, 4}, {2, 3}, {3, 1}, {4, 2}},
         {{1, 5}, {2, 6}, {2, 9}, {2, 3}, {3, 1}, {4, 2}}},
        {"from the highest to the lowest", {{1, 5}, {2, 9}, {2, 6}, {2, 8}, {2, 3}, {3, 1}, {4, 2}},
         {{1, 5}, {2, 9}, {2, 3}, {3, 1}, {4, 2}}},
        {"level across columns", {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 2}, {6, 2}},
         {{1, 5}, {4, 5}, {5, 2}, {6, 2}}},
        {"one way along a column", {{1, 5}, {2, 5}, {2, 8}, {2, 9}, {3, 9}, {3, 7}, {3, 4}, {4, 1}},
         {{1, 5}, {2, 5}, {2, 9}, {3, 9}, {3, 4}, {4, 1}}},
        {"back along a column", {{1, 5}, {2, 5}, {2, 9}, {2, 7}, {3, 1}},
         {{1, 5}, {2, 5}, {2, 9}, {2, 7}, {3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reducePolyline(c.in), c.expected);
    }
}

TEST(PolylineReduction, KeepsTheLastRunWhole) {
    // Ending on a high that was visited before: only the full run draws it.
    const std::vector<Point> in{{1, 5}, {2, 5}, {2, 10}, {2, 7}, {2, 10}};
    EXPECT_EQ(reducePolyline(in), in);
    const std::vector<Point> single{{4, 4}};
    EXPECT_EQ(reducePolyline(single), single);
    EXPECT_TRUE(reducePolyline(std::vector<Point>{}).empty());
}

}  // namespace
}  // namespace platform
