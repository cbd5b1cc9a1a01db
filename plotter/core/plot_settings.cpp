/*
 * Tells whether any display or print option wants an averaged series; one non-zero switch is
 * enough.
 */
#include "plotter/core/plot_settings.h"

namespace plotter {

bool PlotSettings::anyAverageOption() const {
    return DOverallAvspotsON || DOverallAvfluxON || DCloseupAvspotsON || DCloseupAvfluxON ||
           POverallAvspotsON || POverallAvfluxON || PCloseupAvspotsON || PCloseupAvfluxON;
}

}  // namespace plotter
