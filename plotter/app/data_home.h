#pragma once
// `hlx202w --data-home`, as the desktop entry starts it: the plotter runs
// in the user's data folder, $XDG_DATA_HOME/heliox, so that its settings
// file lives there rather than wherever the desktop happens to start
// programs, and a first start opens the sample chart that is installed
// with the program instead of a box about a missing GRAPH.DAT. Started
// from a shell without it, the plotter keeps to the current folder.

#include <string>

namespace plotter::app {

// $XDG_DATA_HOME/heliox (else ~/.local/share/heliox).
std::string dataHomeFolder();

// share/heliox/sample.dat beside the installed program (found from the
// program's own path, then in $XDG_DATA_DIRS); empty when there is none.
std::string installedSamplePath();

struct DataHome {
    bool entered = false;       // the current folder is now the data folder
    bool sampleCopied = false;  // the sample was copied in as GRAPH.DAT
    std::string error;          // why not, when not entered
};

// Makes folder when missing and makes it the current folder; when it holds
// no data file (*.dat in any letter case), copies samplePath there as
// GRAPH.DAT, which is what a first start opens. A relative dataFilePath is
// made absolute first, so that it still names the file it named.
DataHome enterDataHome(const std::string& folder, const std::string& samplePath,
                       std::string& dataFilePath);

}  // namespace plotter::app
