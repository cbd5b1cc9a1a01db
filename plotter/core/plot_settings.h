#pragma once
// Every display, print and file option of the plotter: the keys of section
// "SOLAR_DATA" of the settings file, each field named after its key.

#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace plotter {

struct PlotSettings {
    // Switches are 0 or 1 (any non-zero value counts as on).
    std::int16_t PosdataON = 1;
    std::int16_t AutosaveCfg = 0;
    std::int16_t SaveOpenFile = 0;
    std::int16_t SavePos = 0;
    std::int16_t StaggerPlot = 0;
    std::int16_t DOverallSpotsON = 1;
    std::int16_t DOverallFluxON = 1;
    std::int16_t DOverallAvfluxON = 0;
    std::int16_t DOverallAvspotsON = 0;
    std::int16_t DCloseupSpotsON = 1;
    std::int16_t DCloseupFluxON = 1;
    std::int16_t DCloseupAvfluxON = 0;
    std::int16_t DCloseupAvspotsON = 0;
    std::int16_t GridON = 1;
    std::int16_t CumavgON = 1;
    std::int16_t RMHiSpots = 0;
    std::int16_t RMLoSpots = 0;
    std::int16_t RMHiFlux = 0;
    std::int16_t RMLoFlux = 0;
    std::int16_t DFillOverallFlux = 0;
    std::int16_t DFillOverallAvFlux = 0;
    std::int16_t DFillOverallSpots = 0;
    std::int16_t DFillOverallAvSpots = 0;
    std::int16_t DFillCloseupFlux = 0;
    std::int16_t DFillCloseupAvFlux = 0;
    std::int16_t DFillCloseupSpots = 0;
    std::int16_t DFillCloseupAvSpots = 0;
    std::int16_t POverallSpotsON = 1;
    std::int16_t POverallFluxON = 1;
    std::int16_t POverallAvfluxON = 0;
    std::int16_t POverallAvspotsON = 0;
    std::int16_t PCloseupSpotsON = 1;
    std::int16_t PCloseupFluxON = 1;
    std::int16_t PCloseupAvfluxON = 0;
    std::int16_t PCloseupAvspotsON = 0;
    std::int16_t PFillOverallFlux = 0;
    std::int16_t PFillOverallAvFlux = 0;
    std::int16_t PFillOverallSpots = 0;
    std::int16_t PFillOverallAvSpots = 0;
    std::int16_t PFillCloseupFlux = 0;
    std::int16_t PFillCloseupAvFlux = 0;
    std::int16_t PFillCloseupSpots = 0;
    std::int16_t PFillCloseupAvSpots = 0;
    std::int16_t ColorPrints = 1;
    std::int16_t RBOverall = 1;  // grid: 0 weeks, 1 months, 2 years
    std::int16_t RBCloseup = 0;
    std::int16_t CloseDays = 252;
    std::int16_t CloseScrn = 50;  // the overall pane's share of the height, percent
    std::int16_t LagDays = 13;
    std::int16_t AvgInt = 28;
    std::int16_t PanDays = 252;
    std::string FileName = "GRAPH.DAT";
    std::int16_t PosTop = 0;
    std::int16_t PosBottom = 480;
    std::int16_t PosRight = 640;
    std::int16_t PosLeft = 0;
    std::int16_t StaggerPlotDays = 28;
    std::string StaggerPlotStartDay = "01/01/89";
    platform::Color Background = 8421504;  // RGB(128,128,128)
    platform::Color Grid = 12632256;       // RGB(192,192,192)
    platform::Color AvFlux = 16777088;     // RGB(128,255,255)
    platform::Color AvSpots = 65280;       // RGB(0,255,0)
    // Crossed on purpose, as every settings file has them: `Spots` holds the
    // colour of the solar FLUX curve and `Flux` that of the SUN SPOT curve.
    platform::Color Spots = 16776960;  // RGB(0,255,255)
    platform::Color Flux = 255;        // RGB(255,0,0)

    // True when any of the eight averaged-series switches is on.
    bool anyAverageOption() const;
};

}  // namespace plotter
