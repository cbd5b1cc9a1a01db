// The installer's script reader over any text: the parameters, the parts
// and their entries, and the macro expansion and directory forms every step
// applies to them, under both path rules.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "install/install_app.h"
#include "platform/ini_profile.h"

namespace {

void readWith(const platform::IniDocument& script, install::PathRules rules) {
    install::CInstallApp app;
    app.rules = rules;
    if (rules == install::PathRules::Windows) {
        app.programPath = "A:\\SETUP\\INSTALL.EXE";
        app.places = install::SystemPlaces::forWindows();
    } else {
        app.programPath = "/media/disk/install";
        app.places = {"/home/user/.local/share", "/home/user/.local/lib", "/home/user"};
    }
    app.setStandardDirectories();
    app.readParameters(script);
    app.readSections(script);
    app.destination = app.normaliseDirectory(app.destination);
    for (const install::SetupSection& section : app.sections) {
        app.normaliseDirectory(app.expandMacros(section.directory));
        for (const install::FileEntry& file : section.files) {
            app.expandMacros(file.sourcePath);
            app.expandMacros(file.targetPath);
        }
        for (const install::ItemEntry& item : section.addItems) {
            app.expandMacros(item.commandLine);
            app.expandMacros(item.iconPath);
            app.expandMacros(item.workDir);
        }
        for (const install::RegEntry& reg : section.regs) app.expandMacros(reg.value);
    }
    app.expandMacros(app.exitRun);
    app.chosenTotal();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::IniDocument script = platform::IniDocument::parse(text);
    readWith(script, install::PathRules::Posix);
    readWith(script, install::PathRules::Windows);
    // The entry readers on the raw text too, as a value could hold it.
    install::splitListValue(text);
    install::parseFileEntry(text);
    install::parseItemEntry(text);
    install::parseRegEntry(text);
    return 0;
}
