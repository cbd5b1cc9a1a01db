#pragma once
// The program's own message boxes, file choosers, wait cursor and help
// window, made once and handed to the shell as AppServices.

#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_wait_cursor.h"
#include "plotter/app/help_window.h"
#include "plotter/app/plotter_session.h"
#include "plotter/dialogs/data_editor_dlg.h"
#include "plotter/dialogs/qt_display_dialogs.h"
#include "plotter/dialogs/qt_option_dialogs.h"
#include "plotter/res/strings.h"

namespace plotter::app {

struct QtServices {
    platform::QtMessageBoxes boxes{res::kApplicationTitle};
    platform::QtFileChooser chooser;
    platform::QtWaitCursor cursor;
    HelpWindow help;
    dialogs::QtDisplayDialogs displayDialogs;
    dialogs::QtOptionDialogs optionDialogs;
    dialogs::QtDataEditorWindow dataEditor;

    AppServices services() {
        AppServices services{boxes, chooser, cursor, help};
        services.displayDialogs = &displayDialogs;
        services.optionDialogs = &optionDialogs;
        services.dataEditor = &dataEditor;
        return services;
    }
    // Boxes and choosers shown once the main window exists belong to it.
    void setOwner(QWidget* owner) {
        boxes.setOwner(owner);
        chooser.setOwner(owner);
        dataEditor.setOwner(owner);
        displayDialogs.setOwner(owner);
        optionDialogs.setOwner(owner);
    }
};

}  // namespace plotter::app
