#pragma once
// Text in the layouts of the two published sources, for tests that fetch or
// update: made up, so that no test needs the real files.

#include <cstdio>
#include <string>

#include "plotter/core/solar_date.h"

namespace testsupport {

// The two sources' layouts from first to last (by default 2014 to
// 03/14/17), made up: a sunspot number a day (none observed on every 97th),
// the flux three times a day.
inline std::string madeUpSource(bool flux, plotter::CivilDate from = {2014, 1, 1},
                                plotter::CivilDate to = {2017, 3, 14}) {
    std::string text = flux ? "fluxdate    fluxtime    fluxjulian    fluxcarrington  fluxobsflux  "
                              "fluxadjflux  fluxursi\n"
                              "----------  ----------  ------------  --------------  -----------  "
                              "-----------  ----------\n"
                            : "";
    const long first = plotter::dayNumber(from), last = plotter::dayNumber(to);
    char line[160];
    for (long n = first; n <= last; ++n) {
        const plotter::CivilDate d = plotter::civilDate(n);
        if (!flux) {
            std::snprintf(line, sizeof line, "%04d;%02d;%02d;%04d.500;%4ld; 1.0;  30;0\n", d.year,
                          d.month, d.day, d.year, n % 97 == 0 ? -1L : n % 211);
            text += line;
            continue;
        }
        for (int hour : {17, 20, 23}) {
            std::snprintf(line, sizeof line,
                          "%04d%02d%02d    %02d0000      02457827.322  002188.329      %06.1f  "
                          "   000068.8     000061.9\n",
                          d.year, d.month, d.day, hour, 65.0 + double(n % 90) + hour / 10.0);
            text += line;
        }
    }
    return text;
}

}  // namespace testsupport
