#pragma once
// The view's seventeen drawing resources: six brushes and eleven pens, made
// once from the settings and the look, and re-made only by the commands that
// change their colours or the look.

#include "platform/canvas.h"
#include "plotter/core/plot_settings.h"

namespace plotter {

struct DrawingResources {
    // Brushes.
    platform::Brush windowBrush;
    platform::Brush paneBrush;
    platform::Brush avFluxBrush;
    platform::Brush avSpotsBrush;
    platform::Brush fluxBrush;   // colour of key Spots (the flux curve)
    platform::Brush spotsBrush;  // colour of key Flux (the sun spot curve)
    // Pens.
    platform::Pen shadowPen;
    platform::Pen highlightPen;
    platform::Pen gridSolidPen;
    platform::Pen avFluxPen;
    platform::Pen avSpotsPen;
    platform::Pen fluxPen;
    platform::Pen fluxWidePen;
    platform::Pen spotsPen;
    platform::Pen spotsWidePen;
    platform::Pen gridDotPen;
    platform::Pen markerPen;

    // All seventeen, for the given look; systemWindowColor is the flat
    // look's window colour.
    static DrawingResources create(const PlotSettings& settings, bool appearance3D,
                                   platform::Color systemWindowColor);
    // The thirteen whose colours come from the settings (Load Default
    // Configuration); windowBrush, shadowPen, highlightPen and markerPen stay.
    void recreateColours(const PlotSettings& settings);
    // Exactly those made from one colour (the colour commands).
    void recreateBackground(platform::Color background);  // paneBrush
    void recreateGrid(platform::Color grid);              // the two grid pens
    void recreateFlux(platform::Color flux);              // key Spots: the flux curve's
    void recreateSpots(platform::Color spots);            // key Flux: the sun spot curve's
    void recreateAvFlux(platform::Color avFlux);
    void recreateAvSpots(platform::Color avSpots);
    // windowBrush and shadowPen for a new look (the 3D command).
    void recreateLook(bool appearance3D, platform::Color systemWindowColor);

    friend bool operator==(const DrawingResources&, const DrawingResources&) = default;
};

}  // namespace plotter
