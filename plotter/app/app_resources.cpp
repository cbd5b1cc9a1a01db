#include "plotter/app/app_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initPlotterResources() { Q_INIT_RESOURCE(plotter); }

namespace plotter::app {

void ensureResources() {
    static const bool registered = (initPlotterResources(), true);
    (void)registered;
}

}  // namespace plotter::app
