#pragma once
// Undoing an installation from its manifest (install_manifest.h).
//
// Everything the manifest lists is taken away in reverse order, and only
// that: a file only while its size and checksum are still those it was
// installed with (a file the user changed is kept), a directory only when it
// is empty, menu groups and items and registrations through the desktop
// receivers that made them (a group only when no item is left in it, a
// registration only while it still holds the installed value; the value it
// replaced is put back). Shared desktop files that the installation created
// go when nothing is left in them, directories last. The manifest itself is
// removed unless something could not be removed for an error (as opposed to
// being kept on purpose), so that the uninstall can be run again.
//
// Error contract: a destination without a readable manifest, with one this
// installer did not write, or with one that belongs to another user or that
// others may write to, is refused and nothing is touched.

#include <string>
#include <vector>

#include "install/desktop_menu.h"
#include "install/registration_database.h"

namespace install {

struct UninstallReport {
    std::string refused;               // why nothing was touched; empty otherwise
    std::vector<std::string> removed;  // what was taken away, in that order
    std::vector<std::string> kept;     // what stays, each with its reason
    // Everything the manifest lists is gone.
    bool complete() const { return refused.empty() && kept.empty(); }
};

UninstallReport uninstall(const std::string& destination, DesktopMenu& menu, RegistrationFile& registry);

// The report as lines of text: "removed X", "kept X: why", and a last line
// that sums it up ("Uninstall complete." or "Uninstall incomplete: ...").
std::string uninstallReportText(const UninstallReport& report);

}  // namespace install
