// hlxdata: the plotter's command-line companion (see hlxdata_command.h).

#include <iostream>
#include <string>
#include <vector>

#include "plotter/hlxdata/hlxdata_command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return hlxdata::runHlxdata(args, std::cout, std::cerr);
}
