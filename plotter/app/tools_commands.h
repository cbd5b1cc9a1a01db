#pragma once
// The Tools menu: Update Data (the new days from the sources, fetched off
// the GUI thread behind a progress dialog that can be cancelled, or from two
// files the user chooses) and Export Chart (the chart --export makes, of
// the close-up window's span or the whole file, at a size the user gives).
// Its questions go through the services' message boxes and file chooser,
// so that tests answer them.

#include <QDialog>
#include <optional>

#include "plotter/app/plotter_session.h"
#include "plotter/app/update_data.h"

class QRadioButton;
class QSpinBox;

namespace plotter::app {

// Export Chart's own question: what span, what size.
struct ExportChoice {
    bool closeUpSpan = true;  // else the whole file
    int width = 1600;
    int height = 900;
};

class ExportChartDialog final : public QDialog {
    Q_OBJECT
public:
    ExportChartDialog(QWidget* parent, const ExportChoice& initial);
    ExportChoice choice() const;

private:
    QRadioButton* closeUp_;
    QRadioButton* whole_;
    QSpinBox* width_;
    QSpinBox* height_;
};

class ToolsCommands {
public:
    ToolsCommands(QWidget& window, PlotterSession& session, const AppServices& services);

    // "&Update Data...": asks where from, then runUpdate; true when days
    // were added.
    bool updateData();
    // The update itself, with its progress dialog. True when days were
    // added; a failure has then been told in one box, a cancel not at all.
    bool runUpdate(const UpdateRequest& request);

    // "&Export Chart...".
    void exportChart();

private:
    QWidget& window_;
    PlotterSession& session_;
    AppServices services_;
    ExportChoice lastExport_;
};

}  // namespace plotter::app
