// The installer's start-up reading of its script as a process of its own:
// the file read once, parsed, and the parameters and parts built from it,
// without the windows. bench/install/script_read_vs_cat.sh times it against
// cat of the same file.
//   install_read_script SCRIPT

#include <cstdio>

#include "install/install_app.h"
#include "platform/ini_profile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: install_read_script SCRIPT\n");
        return 2;
    }
    const install::ScriptFile script = install::readScriptFile(argv[1]);
    if (script.status != install::ScriptFile::Status::Read) {
        std::fprintf(stderr, "install_read_script: %s cannot be read or is too large\n", argv[1]);
        return 1;
    }
    install::CInstallApp app;
    app.readParameters(*script.document);
    app.readSections(*script.document);
    std::size_t entries = 0;
    for (const install::SetupSection& part : app.sections)
        entries += part.files.size() + part.addItems.size() + part.deleteItems.size() + part.regs.size();
    std::printf("%zu parts, %zu entries\n", app.sections.size(), entries);
    return 0;
}
