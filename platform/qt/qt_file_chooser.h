#pragma once
// The open and save choosers as QFileDialog dialogs.
//
// Each FileFilter becomes one entry of the file-type list, its pattern
// matched in either letter case (the files come from systems that ignore
// case); "*.*" means every file. A typed name without an extension gets the
// default one. Like the system dialogs the programs were made for, the save
// chooser does not ask before naming an existing file, and needs one only
// when fileMustExist is set.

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
