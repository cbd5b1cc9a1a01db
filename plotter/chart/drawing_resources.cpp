/*
 * Turns the configured colours and the chosen look into pen and brush values held in one struct. A
 * new set is built by the same recreate functions that later changes call, so a created set and an
 * updated one agree for equal inputs. Each of these functions replaces the members that depend on
 * its argument and leaves the others as they were. They share no intermediate state and can be
 * called in any order.
 */
#include "plotter/chart/drawing_resources.h"

namespace plotter {

namespace {

using platform::Brush;
using platform::BrushStyle;
using platform::Color;
using platform::Pen;
using platform::PenStyle;

constexpr Color kLightGrey = platform::rgb(192, 192, 192);
constexpr Color kDarkGrey = platform::rgb(128, 128, 128);
constexpr Color kBlack = platform::rgb(0, 0, 0);
constexpr Color kWhite = platform::rgb(255, 255, 255);

Brush solidBrush(Color color) { return Brush{BrushStyle::Solid, color}; }
Pen solidPen(int width, Color color) { return Pen{PenStyle::Solid, width, color}; }

}  // namespace

// The marker and highlight pens are set here and in no recreate function, so they keep these
// values for the life of the set. The two from the look and the thirteen from the settings
// complete the seventeen.
DrawingResources DrawingResources::create(const PlotSettings& settings, bool appearance3D,
                                          platform::Color systemWindowColor) {
    DrawingResources resources;
    resources.markerPen = solidPen(2, kBlack);
    resources.recreateLook(appearance3D, systemWindowColor);
    resources.highlightPen = solidPen(1, kWhite);
    resources.recreateColours(settings);
    return resources;
}

void DrawingResources::recreateColours(const PlotSettings& settings) {
    recreateBackground(settings.Background);
    recreateGrid(settings.Grid);
    // The keys are crossed: Spots holds the flux curve's colour, Flux the
    // sun spot curve's.
    recreateFlux(settings.Spots);
    recreateSpots(settings.Flux);
    recreateAvFlux(settings.AvFlux);
    recreateAvSpots(settings.AvSpots);
}

void DrawingResources::recreateBackground(Color background) { paneBrush = solidBrush(background); }

void DrawingResources::recreateGrid(Color grid) {
    gridDotPen = Pen{PenStyle::Dot, 1, grid};
    gridSolidPen = solidPen(1, grid);
}

// Both pens and the brush take one colour and must change together, or parts of the same curve
// would differ.
void DrawingResources::recreateFlux(Color flux) {
    fluxPen = solidPen(1, flux);
    fluxWidePen = solidPen(2, flux);
    fluxBrush = solidBrush(flux);
}

void DrawingResources::recreateSpots(Color spots) {
    spotsPen = solidPen(1, spots);
    spotsWidePen = solidPen(2, spots);
    spotsBrush = solidBrush(spots);
}

void DrawingResources::recreateAvFlux(Color avFlux) {
    avFluxPen = solidPen(1, avFlux);
    avFluxBrush = solidBrush(avFlux);
}

void DrawingResources::recreateAvSpots(Color avSpots) {
    avSpotsPen = solidPen(1, avSpots);
    avSpotsBrush = solidBrush(avSpots);
}

// The system colour matters in the flat look alone; the 3D look ignores it and uses its own light
// grey.
void DrawingResources::recreateLook(bool appearance3D, platform::Color systemWindowColor) {
    if (appearance3D) {
        shadowPen = solidPen(1, kDarkGrey);
        windowBrush = solidBrush(kLightGrey);
    } else {
        // The flat look draws every frame line with a wide black pen.
        shadowPen = solidPen(2, kBlack);
        windowBrush = solidBrush(systemWindowColor);
    }
}

}  // namespace plotter
