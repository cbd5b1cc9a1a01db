#pragma once
// The about box (dialog template 100): the program's name and version, a
// notice, the terms for passing copies on, and three figures of this system.

#include <QDialog>
#include <cstdint>
#include <optional>

#include "platform/qt/dialog_units.h"
#include "plotter/dialogs/template_dialog.h"

class QLabel;

namespace plotter::app {

struct AboutFigures {
    std::optional<std::uint64_t> memoryKb;
    bool coprocessor = true;
    std::optional<std::uint64_t> diskKb;

    // Free memory, the floating-point unit, and the free space of the current
    // folder's file system.
    static AboutFigures fromSystem();
};

class CAboutDlg final : public QDialog {
    Q_OBJECT
public:
    // look3D gives the 3D look, as for every dialog opened while it is on.
    explicit CAboutDlg(QWidget* parent, const AboutFigures& figures = AboutFigures::fromSystem(),
                       bool look3D = false);

    // Dialog units to pixels in the dialog's font.
    QRect dialogRect(int x, int y, int width, int height) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addText(const char* text, Qt::Alignment alignment, int x, int y, int w, int h);
    void addFrame(int x, int y, int w, int h);

    dialogs::TemplateLayout units_{dialogs::dialogFont()};
};

}  // namespace plotter::app
