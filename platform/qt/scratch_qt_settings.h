#pragma once
// Qt keeps the state of its own dialogs (the file dialog's history and last
// folder, the colour dialog's custom colours) in QtProject.conf in the
// user's configuration folder. The programs write no file but the data file
// and their settings, so while a ScratchQtSettings lives Qt's user settings
// go to a scratch folder, and after it to where they were before.

#include <QString>
#include <QTemporaryDir>

namespace platform {

class ScratchQtSettings {
public:
    ScratchQtSettings();
    ~ScratchQtSettings();
    ScratchQtSettings(const ScratchQtSettings&) = delete;
    ScratchQtSettings& operator=(const ScratchQtSettings&) = delete;

private:
    QString previousNative_;
    QString previousIni_;
    QTemporaryDir scratch_;
};

// Qt makes the desktop's own dialog as soon as a QFileDialog or
// QColorDialog is made, even one that will show Qt's; GTK's (under the gtk3
// platform theme) writes its state into the desktop's settings store (dconf)
// in the user's configuration folder when it goes. While a NoNativeDialogs
// lives no such dialog is made.
class NoNativeDialogs {
public:
    NoNativeDialogs();
    ~NoNativeDialogs();
    NoNativeDialogs(const NoNativeDialogs&) = delete;
    NoNativeDialogs& operator=(const NoNativeDialogs&) = delete;

private:
    bool before_;
};

}  // namespace platform
