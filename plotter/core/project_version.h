#pragma once
// The release number of the programs and their package, defined once by
// project(... VERSION ...) in the top CMakeLists.txt. The titles the window
// and the about box carry ("Version 2.02w" and the like) are the program's
// historic names and stay as they are.

namespace plotter {

#ifndef HLX_PROJECT_VERSION
#error "HLX_PROJECT_VERSION comes from the build (plotter/core/CMakeLists.txt)"
#endif
inline constexpr const char* kProjectVersion = HLX_PROJECT_VERSION;

}  // namespace plotter
