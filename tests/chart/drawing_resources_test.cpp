/*
 * Checks that the pens and brushes made from the plot settings have the right colour, width and
 * style, and that the marker bitmap holds its exact shape. Expected values are built with Solid
 * and SolidBrush and compared whole. The resources fall into three groups: those that follow the
 * settings' colours, the window brush and shadow pen that follow the look, and the highlight and
 * marker pens that follow neither. create sets them up, while recreateColours and recreateLook
 * renew one group each.
 */
#include "plotter/chart/drawing_resources.h"

#include <gtest/gtest.h>

#include "plotter/res/marker_bitmap.h"

namespace plotter {
namespace {

using platform::Brush;
using platform::BrushStyle;
using platform::Pen;
using platform::PenStyle;
using platform::rgb;

// Differs from the 3D grey 0xC0C0C0 and from the test colours, so a flat window brush with this
// value must have come from the argument.
constexpr platform::Color kSystemWindow = rgb(250, 240, 230);

// Distinct colours for every key, so that a crossed or mixed-up key shows.
PlotSettings DistinctColours() {
    PlotSettings s;
    s.Background = rgb(1, 0, 0);
    s.Grid = rgb(2, 0, 0);
    s.AvFlux = rgb(3, 0, 0);
    s.AvSpots = rgb(4, 0, 0);
    s.Spots = rgb(5, 0, 0);
    s.Flux = rgb(6, 0, 0);
    return s;
}

Pen Solid(int width, platform::Color c) { return {PenStyle::Solid, width, c}; }
Brush SolidBrush(platform::Color c) { return {BrushStyle::Solid, c}; }

TEST(DrawingResourcesTest, ColoursComeFromTheirKeysWithSpotsAndFluxCrossed) {
    const PlotSettings s = DistinctColours();
    const DrawingResources r = DrawingResources::create(s, true, kSystemWindow);
    EXPECT_EQ(r.paneBrush, SolidBrush(s.Background));
    EXPECT_EQ(r.avFluxBrush, SolidBrush(s.AvFlux));
    EXPECT_EQ(r.avSpotsBrush, SolidBrush(s.AvSpots));
    // From here the two keys swap over: Spots, red 5, colours the flux brush and both flux pens,
    // and Flux, red 6, colours those of the sun spots.
    EXPECT_EQ(r.fluxBrush, SolidBrush(s.Spots));
    EXPECT_EQ(r.spotsBrush, SolidBrush(s.Flux));
    EXPECT_EQ(r.highlightPen, Solid(1, rgb(255, 255, 255)));
    EXPECT_EQ(r.gridSolidPen, Solid(1, s.Grid));
    EXPECT_EQ(r.gridDotPen, (Pen{PenStyle::Dot, 1, s.Grid}));
    EXPECT_EQ(r.avFluxPen, Solid(1, s.AvFlux));
    EXPECT_EQ(r.avSpotsPen, Solid(1, s.AvSpots));
    EXPECT_EQ(r.fluxPen, Solid(1, s.Spots));
    EXPECT_EQ(r.fluxWidePen, Solid(2, s.Spots));
    EXPECT_EQ(r.spotsPen, Solid(1, s.Flux));
    EXPECT_EQ(r.spotsWidePen, Solid(2, s.Flux));
    EXPECT_EQ(r.markerPen, Solid(2, rgb(0, 0, 0)));
}

TEST(DrawingResourcesTest, TheLookSetsTheWindowBrushAndTheShadowPen) {
    struct Case {
        const char* name;
        bool look3D;
        Brush windowBrush;
        Pen shadowPen;
    };
    const Case cases[] = {
        {"3D", true, SolidBrush(0xC0C0C0), Solid(1, 0x808080)},
        {"flat", false, SolidBrush(kSystemWindow), Solid(2, 0x000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawingResources made = DrawingResources::create(PlotSettings{}, c.look3D, kSystemWindow);
        EXPECT_EQ(made.windowBrush, c.windowBrush);
        EXPECT_EQ(made.shadowPen, c.shadowPen);

        // Starts in the opposite look, so recreateLook has to change both resources; from the same
        // look, a call that did nothing would pass.
        DrawingResources switched = DrawingResources::create(PlotSettings{}, !c.look3D, kSystemWindow);
        switched.recreateLook(c.look3D, kSystemWindow);
        EXPECT_EQ(switched.windowBrush, c.windowBrush);
        EXPECT_EQ(switched.shadowPen, c.shadowPen);
    }
}

TEST(DrawingResourcesTest, RecreatingTheColoursKeepsTheLookAndTheFixedPens) {
    DrawingResources r = DrawingResources::create(PlotSettings{}, false, kSystemWindow);
    const DrawingResources before = r;
    const PlotSettings s = DistinctColours();
    r.recreateColours(s);
    EXPECT_EQ(r.windowBrush, before.windowBrush);
    EXPECT_EQ(r.shadowPen, before.shadowPen);
    EXPECT_EQ(r.highlightPen, before.highlightPen);
    EXPECT_EQ(r.markerPen, before.markerPen);
    EXPECT_EQ(r.paneBrush, SolidBrush(s.Background));
    EXPECT_EQ(r.fluxWidePen, Solid(2, s.Spots));
    EXPECT_EQ(r.spotsBrush, SolidBrush(s.Flux));
}

TEST(MarkerBitmapTest, IsABlackTriangleOnWhiteWidening2PixelsPerRow) {
    const platform::Bitmap& b = res::kMarkerBitmap;
    ASSERT_EQ(b.width, 12);
    ASSERT_EQ(b.height, 6);
    // 12 x 6 = 72: one element a pixel, with no padding at the end of a row.
    ASSERT_EQ(b.pixels.size(), 72u);
    // Row y has 2 * (y + 1) black pixels from column 5 - y: columns 5 and 6 in row 0, 0 to 11 in
    // row 5.
    const char* const rows[] = {
        ".....##.....",
        "....####....",
        "...######...",
        "..########..",
        ".##########.",
        "############",
    };
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(b.at(x, y), rows[y][x] == '#' ? 0x000000u : 0xFFFFFFu);
        }
    }
}

}  // namespace
}  // namespace plotter
