/*
 * Builds a loaded session from a command line: the state is filled first, then the session is
 * bound to it.
 */
#include "plotter/app/headless_session.h"

#include <QGuiApplication>
#include <QPalette>

#include "platform/qt/qt_color.h"
#include "plotter/app/hlx20w_app.h"

namespace plotter::app {

platform::Color NoWindowHost::systemWindowColor() const {
    return platform::fromQColor(QGuiApplication::palette().color(QPalette::Base));
}

HeadlessSession::InitialState::InitialState(const CommandLine& line) {
    initProgramState(state, line);
}

// session_ is declared last, so what it is handed exists before it and outlives it.
HeadlessSession::HeadlessSession(const CommandLine& line, platform::MessageBoxes& boxes)
    : state_(line),
      session_(state_.state, AppServices{boxes, chooser_, cursor_, help_}, host_, host_) {
    session_.construct(StartupMode::Headless);
}

}  // namespace plotter::app
