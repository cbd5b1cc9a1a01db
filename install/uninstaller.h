#pragma once
// Undoing an installation from its manifest (install_manifest.h).
//
// Everything the manifest lists is taken away in reverse order, and only
// that: a file only while its size and checksum are still those it was
// installed with (a file the user changed is kept), a directory only when it
// is empty, menu groups and items and registrations through the desktop
// receivers that made them (a group only when no item is left in it, a
// registration only while it still holds the installed value; the value it
// replaced is put back, except from a version 1 manifest, which nothing ties
// to an installation). Shared desktop files that the installation created
// go when nothing is left in them, directories last. The manifest itself is
// removed unless something could not be removed for an error (as opposed to
// being kept on purpose), so that the uninstall can be run again.
//
// Whatever the manifest says, only what the installation could have made is
// removed: paths inside the destination (reached one folder at a time from
// it, never through a symbolic link, and removed with unlinkat), and the
// exact desktop files and folders this installer writes under the user's
// XDG folders. Anything else a record names is kept, with a reason. What
// another installation's manifest still claims (a shared menu group, a
// registration holding its value, a folder) is left to it, and does not make
// the uninstall incomplete; a registration is put back only while it holds
// the value this installation wrote.
//
// Error contract: a destination without a readable manifest, with one this
// installer did not write (see install_manifest.h for how that is told), or
// with one that belongs to another user or that others may write to, is
// refused and nothing is touched. The one exception: a folder with no
// manifest in it for which an installation killed before starting one left
// its record (recordsWithoutManifest): that record goes, and the folders it
// names, each when empty.

#include <string>
#include <vector>

#include "install/desktop_menu.h"
#include "install/registration_database.h"

namespace install {

struct UninstallReport {
    std::string refused;               // why nothing was touched; empty otherwise
    std::vector<std::string> removed;  // what was taken away, in that order
    std::vector<std::string> kept;     // what stays, each with its reason
    std::vector<std::string> left;     // what stays because another installation still uses it
    // Everything the manifest lists is gone.
    bool complete() const { return refused.empty() && kept.empty(); }
};

UninstallReport uninstall(const std::string& destination, DesktopMenu& menu, RegistrationFile& registry);

// The report as lines of text: "removed X", "kept X: why", and a last line
// that sums it up ("Uninstall complete." or "Uninstall incomplete: ...").
std::string uninstallReportText(const UninstallReport& report);

}  // namespace install
