#pragma once
// The plotter's fixed texts, addressed by the resource numbers the rest of
// the program knows them by.

namespace plotter::res {

// String 2: the document string, which is the main window's whole caption.
inline constexpr const char* kFrameTitle = "HELIOX Solar Data Plot Utility Version 2.02w";
// String 57344: the caption of every message box that brings none of its own.
inline constexpr const char* kApplicationTitle = "HLX 2.02W Solar Data Plot Utility";

// The about box's figures.
inline constexpr const char* kUnavailable = "Unavailable";          // 61204
inline constexpr const char* kPresent = "Present";                  // 61205
inline constexpr const char* kNotPresent = "Not Present";           // 61206
inline constexpr const char* kDiskKbAvailable = "%lu KB Available";  // 61207
inline constexpr const char* kMemoryKbAvailable = "%lu KB Available";  // 61208

// The embedded help page and the program icon (icon 2), as resource paths.
inline constexpr const char* kHelpPage = ":/help/hlx202w_help.html";
inline constexpr const char* kProgramIcon = ":/icons/hlx202w_icon.png";

}  // namespace plotter::res
