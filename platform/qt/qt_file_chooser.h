#pragma once
// The open and save choosers as QFileDialog dialogs.
//
// Each FileFilter becomes one entry of the file-type list, its pattern
// matched in either letter case (the files come from systems that ignore
// case); "*.*" means every file. A typed name without an extension gets the
// default one. The save chooser asks before replacing an existing file; a
// chooser needs an existing file only when fileMustExist is set. It is Qt's
// own dialog, never the desktop's, with Qt's settings in a scratch folder
// while it is open: choosing a file writes nothing into the user's
// configuration.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/file_chooser.h"

namespace platform {

class QtFileChooser final : public FileChooser {
public:
    explicit QtFileChooser(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    std::optional<std::string> chooseOpen(const FileChooserOptions& options) override;
    std::optional<std::string> chooseSave(const FileChooserOptions& options) override;

    // The name filter shown for one entry, e.g. "Data Files (*.dat *.DAT)"
    // for {"Data Files (*.dat)", "*.dat"}.
    static QString nameFilter(const FileFilter& filter);

private:
    std::optional<std::string> choose(const FileChooserOptions& options, bool save);
    QPointer<QWidget> owner_;
};

}  // namespace platform
