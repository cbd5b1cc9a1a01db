#pragma once
// The importers' fuzz targets fuzz one source and give the other as these
// few real lines, so that the merge has days to match.

#include <sstream>
#include <string>
#include <string_view>

#include "plotter/hlxdata/solar_import.h"

namespace fuzz {

inline constexpr std::string_view kSunspotLines =
    "2004;10;28;2004.824; 148;  8.9;  20;1\n"
    "2004;10;29;2004.827; 138;  7.7;  20;1\n"
    "2004;11;01;2004.835; 122;  8.7;  15;1\n"
    "2004;11;02;2004.837; 119;  5.4;  13;1\n"
    "2004;11;03;2004.840; 108;  7.0;  16;1\n";

inline constexpr std::string_view kFluxLines =
    "fluxdate    fluxtime    fluxjulian    fluxcarrington  fluxobsflux  fluxadjflux  fluxursi  \n"
    "----------  ----------  ------------  --------------  -----------  -----------  ----------\n"
    "20041028    170000      02453307.229  002022.605      000132.7     000130.9     000117.8  \n"
    "20041028    200000      02453307.354  002022.610      000135.8     000134.0     000120.6  \n"
    "20041029    200000      02453308.354  002022.646      000130.6     000128.8     000115.9  \n"
    "20041101    200000      02453311.354  002022.756      000135.5     000133.4     000120.0  \n"
    "20041102    180000      02453312.271  002022.790      000133.7     000131.6     000118.4  \n"
    "20041103    220000      02453313.437  002022.833      000131.5     000129.4     000116.4  \n";

// Imports the two texts whole and over a short range.
inline void importBoth(std::string_view sunspots, std::string_view flux) {
    const hlxdata::ImportOptions ranges[] = {
        {},
        {hlxdata::CivilDate{2004, 10, 29}, hlxdata::CivilDate{2004, 11, 2}},
    };
    for (const hlxdata::ImportOptions& options : ranges) {
        std::istringstream sunspotStream{std::string(sunspots)};
        std::istringstream fluxStream{std::string(flux)};
        hlxdata::importSolarData(sunspotStream, fluxStream, options);
    }
}

}  // namespace fuzz
