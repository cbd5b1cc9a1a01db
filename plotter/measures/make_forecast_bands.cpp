// Makes the forecast's band table from the daily total sunspot number file:
//   make_forecast_bands SN_d_tot_V2.0.csv > forecast_bands.csv
#include <fstream>
#include <iostream>

#include "plotter/measures/forecast_bands.h"

// Exits with 2 for wrong usage and 1 for a file that cannot be opened or holds no usable day.
// Messages go to stderr, because stdout is redirected into the table.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_forecast_bands SN_d_tot_V2.0.csv > forecast_bands.csv\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_forecast_bands: cannot open " << argv[1] << '\n';
        return 1;
    }
    const auto records = plotter::readDailySunspotTotals(in);
    // Stops here because an empty series would still produce a full grid, with every offset 0.
    if (records.empty()) {
        std::cerr << "make_forecast_bands: no day with a sunspot number in " << argv[1] << '\n';
        return 1;
    }
    std::cout << plotter::hindcastBandTable(plotter::monthlyValues(records)).text();
    return std::cout.good() ? 0 : 1;
}
