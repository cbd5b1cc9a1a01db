/*
 * Checks how records become points in a pane, how a filled series is closed into a polygon, and
 * which switches turn a series on. Days are loaded into a store, a slice of them is built into the
 * fixture's point array with plain scales, and the points are compared with coordinates worked out
 * by hand. The style tests need no data: they set one switch at a time and look at the styles of
 * both targets and both panes.
 */
#include "plotter/chart/series_points.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "chart_test_store.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/drawing_resources.h"

namespace plotter {
namespace {

using platform::Point;
using testing::Day;
using testing::FillStore;

// left 10, top 20, right 110, bottom 220.
constexpr platform::Rect kPane{10, 20, 110, 220};

class SeriesPointsTest : public ::testing::Test {
protected:
    void Load(const std::vector<Day>& days) {
        FillStore(store, days);
        // The room is one lead point, one point per record and three closing points, which is
        // lastIndex + 5. The store is filled first because lastIndex comes from it.
        ASSERT_TRUE(points.allocate(static_cast<std::size_t>(store.lastIndex) + 5));
    }

    // Returns a copy of the points, but the array and result are shared by all builds of a test,
    // so headPoint and tailPoint have to be read before the next call.
    std::vector<Point> Build(Series series, Slice slice, double xScale, double yScale,
                             Target target = Target::Screen) {
        result = BuildSeriesPoints(target, series, kPane, slice, xScale, yScale, store, settings, points);
        return Built(result.count);
    }

    std::vector<Point> Built(int count) const {
        return std::vector<Point>(points.data(), points.data() + count);
    }

    RecordStore store;
    PlotSettings settings;
    PointArray points;
    SeriesPoints result;
};

TEST_F(SeriesPointsTest, PaneSliceClampsTheCloseupToTheFile) {
    Load(std::vector<Day>(200));
    struct Case {
        const char* name;
        Pane pane;
        int closeEnd;
        int closeDays;
        Slice expected;
    };
    // Of the 200 records the last is 199. A window reaching back past the start is cut to 0: 20 -
    // 30 = -10. One ending at 205 stops at 198, one short of the last record, while its start
    // still comes from the uncut end: 205 - 30 = 175.
    const Case cases[] = {
        {"overall spans the file", Pane::Overall, 50, 30, {0, 199}},
        {"close-up window", Pane::Closeup, 150, 30, {120, 150}},
        {"close-up before the start", Pane::Closeup, 20, 30, {0, 20}},
        {"close-up past the end", Pane::Closeup, 205, 30, {175, 198}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.closeEnd = static_cast<std::int16_t>(c.closeEnd);
        settings.CloseDays = static_cast<std::int16_t>(c.closeDays);
        const Slice slice = PaneSlice(c.pane, store, settings);
        EXPECT_EQ(slice.first, c.expected.first);
        EXPECT_EQ(slice.last, c.expected.last);
    }
}

TEST_F(SeriesPointsTest, SpotsStartWithALeadPointAndCoverTheWholeSlice) {
    Load({{10}, {20}, {30}, {40}, {50}});
    // The lead point repeats the first value at the left edge, measured from 220: 220 - 15 = 205.
    // Records follow one step further right, measured from 219, so the first lands at 10 + 10.5 =
    // 20.5, truncated to 20, and 219 - 15 = 204.
    EXPECT_EQ(Build(Series::Spots, {0, 4}, 10.5, 1.5),
              (std::vector<Point>{{10, 205}, {20, 204}, {31, 189}, {41, 174}, {52, 159}, {62, 144}}));
}

TEST_F(SeriesPointsTest, FluxLeavesOutTheSlicesLastRecordAndIsNotTruncated) {
    Load({{0, 10.9}, {0, 20.9}, {0, 30.9}, {0, 40.9}, {0, 50.9}});
    // 10.9 * 1.5 = 16.35, 20.9 * 1.5 = 31.35, ...
    EXPECT_EQ(Build(Series::Flux, {0, 4}, 10.5, 1.5),
              (std::vector<Point>{{10, 204}, {20, 203}, {31, 188}, {41, 173}, {52, 158}}));
}

TEST_F(SeriesPointsTest, RawSeriesOverOneRecord) {
    Load({{10, 10.0}, {20, 20.0}, {30, 30.0}});
    // Flux drops the slice's last record, here its only one, so just the lead point is left, at
    // 220 - 20 = 200.
    EXPECT_EQ(Build(Series::Flux, {1, 1}, 10.0, 1.0), (std::vector<Point>{{10, 200}}));
    EXPECT_EQ(Build(Series::Spots, {1, 1}, 10.0, 1.0), (std::vector<Point>{{10, 200}, {20, 199}}));
    // An empty slice leaves only the lead point.
    EXPECT_EQ(Build(Series::Spots, {2, 1}, 10.0, 1.0), (std::vector<Point>{{10, 190}}));
}

TEST_F(SeriesPointsTest, WalkStopsAtTheLastColumnOfThePane) {
    Load(std::vector<Day>(6, Day{0}));
    // The fourth record would fall at 10 + 4 * 30 = 130. It and the later ones are held at 109,
    // and they still get a point each.
    const std::vector<Point> built = Build(Series::Spots, {0, 5}, 30.0, 1.0);
    std::vector<int> xs;
    for (const Point& p : built) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<int>{10, 40, 70, 100, 109, 109, 109}));
}

TEST_F(SeriesPointsTest, ValuesBelowZeroStayOnTheBottomEdgeButTopIsOpen) {
    Load({{-10}, {0}, {1000}});
    // A value of zero sits at 219, one unit above the bottom edge, and negative values stop at
    // 220. Nothing limits the upper side: 219 - 1500 = -1281.
    EXPECT_EQ(Build(Series::Spots, {0, 2}, 10.0, 1.5),
              (std::vector<Point>{{10, 220}, {20, 220}, {30, 219}, {40, -1281}}));
}

TEST_F(SeriesPointsTest, HugeValuesAndScalesSaturateAtTheCoordinateRange) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    Load({{0, 1e12}, {0, -1e12}, {0, nan}, {0, 0.0}});
    // A value that is not a number is placed as zero, at 219. The others end at -32768, the lowest
    // 16-bit coordinate, or at the bottom edge, and the huge horizontal scale is held at column
    // 109.
    EXPECT_EQ(Build(Series::Flux, {0, 3}, 1e9, 1.0),
              (std::vector<Point>{{10, -32768}, {109, -32768}, {109, 220}, {109, 219}}));
}

// Averaged values as ComputeAverages leaves them: negative is cumulative,
// zero is no value.
const std::vector<Day> kAveraged = {
    {0, 0, -5, -50}, {0, 0, -6, -60}, {0, 0, 0, 0}, {0, 0, 10, 100},
    {0, 0, 12, 120}, {0, 0, -7, -70}, {0, 0, -8, -80},
};

TEST_F(SeriesPointsTest, AveragedSeriesSkipsZeroAndMarksHeadAndTail) {
    Load(kAveraged);
    settings.LagDays = 2;
    // Averaged series have no lead point, so record 0 is at the left edge. The sign is dropped for
    // the height: -5 gives 219 - 10 = 209. Record 2 holds zero and is skipped, but record 3 keeps
    // its own column, 40.
    EXPECT_EQ(Build(Series::AvSpots, {0, 6}, 10.0, 2.0),
              (std::vector<Point>{{10, 209}, {20, 207}, {40, 199}, {50, 195}, {60, 205}, {70, 203}}));
    EXPECT_EQ(result.headPoint, 0);
    EXPECT_EQ(result.tailPoint, 4);

    // The flux series reads avFlux with the same placement.
    EXPECT_EQ(Build(Series::AvFlux, {0, 6}, 10.0, 0.2).size(), 6u);
    EXPECT_EQ(points[2], (Point{40, 199}));
}

TEST_F(SeriesPointsTest, HeadAndTailIndicesFollowTheLag) {
    Load(kAveraged);
    struct Case {
        const char* name;
        int lag;
        Slice slice;
        int head;
        int tail;
    };
    // The head is the first negative value before the lag, the tail the first one after it, and -1
    // means none. Both count placed points, not records: with lag 3 the tail is record 5, but
    // record 2 was skipped, so its point is 4. A slice starting at 3 makes the same record point
    // 2.
    const Case cases[] = {
        {"negative at the lag itself sets neither", 0, {0, 6}, -1, 1},
        {"lag at the middle", 3, {0, 6}, 0, 4},
        {"slice after the head", 2, {3, 6}, -1, 2},
        {"lag beyond the slice", 20, {0, 6}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.LagDays = static_cast<std::int16_t>(c.lag);
        Build(Series::AvSpots, c.slice, 10.0, 1.0);
        EXPECT_EQ(result.headPoint, c.head);
        EXPECT_EQ(result.tailPoint, c.tail);
    }
}

TEST_F(SeriesPointsTest, WithoutCumulativeAveragesOnlyFullWindowsArePlaced) {
    Load(kAveraged);
    settings.CumavgON = 0;
    EXPECT_EQ(Build(Series::AvSpots, {0, 6}, 10.0, 2.0), (std::vector<Point>{{40, 199}, {50, 195}}));
    EXPECT_EQ(result.headPoint, -1);
    EXPECT_EQ(result.tailPoint, -1);
}

TEST_F(SeriesPointsTest, CumulativeMeanStoredAsZeroIsNeverPlaced) {
    Load({{1}, {0}, {1}, {1}, {0}, {5}});
    settings.AvgInt = 7;
    settings.LagDays = 10;
    platform::NoWaitCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, settings, cursor));
    // Six records never fill a window of 7, so all means are cumulative. After the first they are
    // 1/2, 2/3, 3/4 and 3/5, all cut to zero and taken for missing values. Record 5 has 8/6, cut
    // to 1, and is placed again.
    EXPECT_EQ(Build(Series::AvSpots, {0, 5}, 10.0, 1.0), (std::vector<Point>{{10, 218}, {60, 218}}));
}

TEST_F(SeriesPointsTest, TooSmallArrayGetsNoPoints) {
    Load({{10}, {20}, {30}, {40}});
    points.release();
    ASSERT_TRUE(points.allocate(5));  // spots over all four records need 5 + 3
    // A marker value that must still be there afterwards: a refused build writes nothing at all.
    points[0] = {1, 2};
    EXPECT_EQ(BuildSeriesPoints(Target::Screen, Series::Spots, kPane, {0, 3}, 1.0, 1.0, store,
                                settings, points).count,
              0);
    EXPECT_EQ(points[0], (Point{1, 2}));
    EXPECT_EQ(CloseSeriesPolygon(4, kPane, Series::Spots, Target::Screen, points), 0);
    // A shorter slice fits.
    EXPECT_EQ(BuildSeriesPoints(Target::Screen, Series::Spots, kPane, {0, 0}, 1.0, 1.0, store,
                                settings, points).count,
              2);
}

TEST_F(SeriesPointsTest, SliceOutsideTheFileIsCutToIt) {
    Load({{10}, {20}, {30}});
    EXPECT_EQ(Build(Series::Spots, {-4, 9}, 10.0, 1.0),
              (std::vector<Point>{{10, 210}, {20, 209}, {30, 199}, {40, 189}}));
    // A slice wholly past the end gives no point, not even the lead point, because there is no
    // first record to take its height from.
    EXPECT_EQ(Build(Series::Spots, {5, 9}, 10.0, 1.0).size(), 0u);
}

TEST_F(SeriesPointsTest, PolygonClosesAlongTheBottom) {
    struct Case {
        const char* name;
        Series series;
        Target target;
        std::vector<Point> closing;
    };
    // The closing points run down to the bottom row, 220 - 1 = 219, back to the left edge, and up
    // to the first point again. They start below the last point, at 40, except for a raw series on
    // paper, which starts from the last column, 109.
    const Case cases[] = {
        {"raw on screen", Series::Spots, Target::Screen, {{40, 219}, {10, 219}, {10, 205}}},
        {"raw on paper", Series::Flux, Target::Print, {{109, 219}, {10, 219}, {10, 205}}},
        {"averaged on screen", Series::AvFlux, Target::Screen, {{40, 219}, {10, 219}, {10, 205}}},
        {"averaged on paper", Series::AvSpots, Target::Print, {{40, 219}, {10, 219}, {10, 205}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointArray array;
        ASSERT_TRUE(array.allocate(8));
        const std::vector<Point> built = {{10, 205}, {20, 190}, {30, 180}, {40, 170}};
        for (std::size_t i = 0; i < built.size(); ++i) array[i] = built[i];
        ASSERT_EQ(CloseSeriesPolygon(4, kPane, c.series, c.target, array), 7);
        EXPECT_EQ(std::vector<Point>(array.data() + 4, array.data() + 7), c.closing);
        EXPECT_EQ(array[3], built[3]);
    }
}

TEST_F(SeriesPointsTest, PolygonOfNoPointsIsNotClosed) {
    ASSERT_TRUE(points.allocate(8));
    // Without points there is no last column to go down from and no first point to return to.
    EXPECT_EQ(CloseSeriesPolygon(0, kPane, Series::Flux, Target::Print, points), 0);
}

// Each switch turns on one series of one pane, for its own target only.
TEST(PaneSeriesStylesTest, EachSwitchBelongsToOneSeriesPaneAndTarget) {
    using S = PlotSettings;
    struct Row {
        std::int16_t PlotSettings::*field;
        Target target;
        Pane pane;
        int index;  // flux, averaged flux, sun spots, averaged sun spots
        bool fill;
    };
    const Row rows[] = {
        {&S::DOverallFluxON, Target::Screen, Pane::Overall, 0, false},
        {&S::DCloseupAvfluxON, Target::Screen, Pane::Closeup, 1, false},
        {&S::DOverallSpotsON, Target::Screen, Pane::Overall, 2, false},
        {&S::DCloseupAvspotsON, Target::Screen, Pane::Closeup, 3, false},
        {&S::DFillCloseupFlux, Target::Screen, Pane::Closeup, 0, true},
        {&S::DFillOverallAvSpots, Target::Screen, Pane::Overall, 3, true},
        {&S::PCloseupFluxON, Target::Print, Pane::Closeup, 0, false},
        {&S::POverallAvfluxON, Target::Print, Pane::Overall, 1, false},
        {&S::PCloseupSpotsON, Target::Print, Pane::Closeup, 2, false},
        {&S::POverallAvspotsON, Target::Print, Pane::Overall, 3, false},
        {&S::PFillOverallSpots, Target::Print, Pane::Overall, 2, true},
        {&S::PFillCloseupAvFlux, Target::Print, Pane::Closeup, 1, true},
    };
    const Series order[] = {Series::Flux, Series::AvFlux, Series::Spots, Series::AvSpots};
    for (const Row& row : rows) {
        PlotSettings settings;
        // Off what is on by default.
        for (std::int16_t PlotSettings::*f :
             {&S::DOverallFluxON, &S::DOverallSpotsON, &S::DCloseupFluxON, &S::DCloseupSpotsON,
              &S::POverallFluxON, &S::POverallSpotsON, &S::PCloseupFluxON, &S::PCloseupSpotsON})
            settings.*f = 0;
        settings.*row.field = 1;
        const DrawingResources res =
            DrawingResources::create(settings, true, platform::rgb(1, 2, 3));
        for (Target target : {Target::Screen, Target::Print}) {
            for (Pane pane : {Pane::Overall, Pane::Closeup}) {
                const auto styles = PaneSeriesStyles(target, pane, settings, res);
                for (int i = 0; i < 4; ++i) {
                    // Each row is checked against all 16 combinations of target, pane and series,
                    // so a switch that also reaches a second place fails as surely as one that
                    // does nothing.
                    const bool mine = target == row.target && pane == row.pane && i == row.index;
                    EXPECT_EQ(styles[i].series, order[i]);
                    EXPECT_EQ(row.fill ? styles[i].filled : styles[i].on, mine)
                        << "row " << (&row - rows) << " pane " << static_cast<int>(pane)
                        << " series " << i;
                }
            }
        }
    }
}

// The close-up draws the raw series with the wide pens, the overall pane not.
TEST(PaneSeriesStylesTest, TheCloseupDrawsRawSeriesWide) {
    const PlotSettings settings;
    const DrawingResources res = DrawingResources::create(settings, true, platform::rgb(1, 2, 3));
    for (Target target : {Target::Screen, Target::Print}) {
        const auto overall = PaneSeriesStyles(target, Pane::Overall, settings, res);
        const auto closeup = PaneSeriesStyles(target, Pane::Closeup, settings, res);
        // Addresses are compared, so two pens of equal value cannot pass for each other. It also
        // means that the styles refer to the pens inside res, which has to outlive them.
        EXPECT_EQ(&overall[0].linePen, &res.fluxPen);
        EXPECT_EQ(&closeup[0].linePen, &res.fluxWidePen);
        EXPECT_EQ(&overall[2].linePen, &res.spotsPen);
        EXPECT_EQ(&closeup[2].linePen, &res.spotsWidePen);
        EXPECT_EQ(&closeup[1].linePen, &res.avFluxPen);
        EXPECT_EQ(&closeup[3].linePen, &res.avSpotsPen);
        // The wide pen is for lines only; a filled close-up series is outlined with the normal
        // one.
        EXPECT_EQ(&closeup[0].fillPen, &res.fluxPen);
        EXPECT_EQ(&closeup[2].brush, &res.spotsBrush);
    }
}

}  // namespace
}  // namespace plotter
