// The installer: reads the script beside the program and leads the user
// through the installation, or with --unattended runs it without a window;
// with --uninstall DIRECTORY it undoes the installation in that folder.

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "install/app/desktop_services.h"
#include "install/app/dialog_colours.h"
#include "install/app/path_breaks.h"
#include "install/app/qt_flow_ui.h"
#include "install/app/unattended.h"
#include "install/desktop_menu.h"
#include "install/install_app.h"
#include "install/install_flow.h"
#include "install/registration_database.h"

namespace {

constexpr const char* kNoDisplay =
    "install: the setup dialogs need a display, and none could be opened; "
    "install --unattended [--dir DIRECTORY] and install --uninstall DIRECTORY --unattended "
    "work without one";

// While the application object is made, Qt ends the process with a fatal
// message (and an abort) when no display can be opened; say so in our words
// and leave with a failure instead.
bool makingApplication = false;
QtMessageHandler qtHandler = nullptr;

void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && makingApplication) {
        std::cerr << kNoDisplay << std::endl;
        std::_Exit(1);
    }
    if (qtHandler != nullptr) qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const install::CommandLine line = install::parseCommandLine(arguments);
    if (line.mode == install::CommandLine::Mode::UsageError) {
        std::cerr << "install: " << line.error << '\n' << install::kUsage << '\n';
        return 2;
    }
    if (line.mode == install::CommandLine::Mode::Unattended)
        return install::runUnattended(install::CInstallApp::runningProgramPath(), line.directory);
    if (line.mode == install::CommandLine::Mode::Uninstall && line.unattended) {
        platform::StreamMessageBoxes boxes("install", false);
        return install::runUninstall(*line.directory, true, boxes, std::cout);
    }

    qtHandler = qInstallMessageHandler(startUpMessages);
    makingApplication = true;
    QApplication application(argc, argv);
    makingApplication = false;
    if (line.mode == install::CommandLine::Mode::Uninstall) {
        install::setDialogColours();
        platform::QtMessageBoxes qtBoxes("Setup");
        // The question and the report name folders, often long ones.
        install::PathBreakingBoxes boxes(qtBoxes);
        return install::runUninstall(*line.directory, false, boxes, std::cout);
    }
    install::CInstallApp app;
    platform::QtMessageBoxes boxes("Setup");
    install::QtFlowUi ui(boxes);
    install::DesktopMenu menu;
    install::RegistrationFile registry;
    install::XdgOpener opener;
    install::DesktopSession session;
    install::InstallFlow flow(app, {ui, boxes, menu, registry, opener, session});
    flow.run();
    return 0;
}
