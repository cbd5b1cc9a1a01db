#include "plotter/app/hlx20w_app.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "plotter/app/main_frame.h"
#include "plotter/app/qt_services.h"

namespace plotter::app {

void initProgramState(ProgramState& state, const CommandLine& line) {
    if (!line.dataFilePath.empty()) {
        state.dataFilePath = line.dataFilePath;
        state.pathFromCommandLine = true;
    } else {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        state.dataFilePath = (ec ? std::string(".") : here.string()) + "/GRAPH.DAT";
        state.pathFromCommandLine = false;
    }
    const char* no3d = std::getenv("HLX_NO_3D");
    state.ctl3dUnavailable = no3d != nullptr && std::strcmp(no3d, "1") == 0;
    state.appearance3D = !state.ctl3dUnavailable;
}

CHlx20wApp::CHlx20wApp(int& argc, char** argv) {
    if (QApplication::instance() == nullptr) {
        ownApplication_ = std::make_unique<QApplication>(argc, argv);
    }
    ownServices_ = std::make_unique<QtServices>();
    services_.emplace(ownServices_->services());
}

CHlx20wApp::CHlx20wApp(const AppServices& services) { services_.emplace(services); }

CHlx20wApp::~CHlx20wApp() {
    // The frame goes before the services it uses and before the application.
    frame_.reset();
}

bool CHlx20wApp::initInstance(const CommandLine& line) {
    initProgramState(state_, line);
    document_.onNewDocument();
    // The view's construction may show boxes and the help before the frame
    // is up; closing those must not count as closing the last window.
    const bool quitOnLastClosed = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    frame_ = std::make_unique<CMainFrame>(state_, *services_);
    if (ownServices_) ownServices_->setOwner(frame_.get());
    frame_->show();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastClosed);
    return true;
}

int CHlx20wApp::run() {
    const int code = QApplication::exec();
    return code == 0 ? exitInstance() : code;
}

int CHlx20wApp::exitInstance() {
    // Our 3D look needs no unregistering; the frame's session already ended.
    return 0;
}

}  // namespace plotter::app
