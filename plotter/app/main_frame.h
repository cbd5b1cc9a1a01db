#pragma once
// The main window: placed from the settings file, captioned with the document
// string alone, with menu 2, accelerator table 2 and a horizontal scroll bar
// along its bottom that the view drives. The frame handles Exit, About and
// the help commands and the Tools menu; everything else goes to the view's
// session. A data file dropped on the window is opened as Open opens one.

#include <QMainWindow>
#include <map>
#include <memory>

#include "plotter/app/plotter_session.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

namespace plotter::app {

class CHlx20wView;
class QtPrintUi;
class ToolsCommands;

class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    // Creates the view (which reads the settings and the data file) inside.
    CMainFrame(ProgramState& state, const AppServices& services, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CHlx20wView& view() { return *view_; }
    QScrollBar& scrollBar() { return *scrollBar_; }
    // The menu item of that command, or null.
    QAction* menuAction(int id) const;

    // Runs a command as its menu item or accelerator would.
    void onCommand(int id);
    // Applies the update rules to every menu item (done whenever a menu opens).
    void updateCommandUi();
    // Opens a file as Open does, with its save question, the path standing
    // in for the chooser's answer (a file dropped on the window).
    void openDropped(const std::string& path);
    // The notice on stale data, shown at most once in the program's life
    // (null until then).
    QLabel* staleNotice() const { return staleNotice_; }
    ToolsCommands& tools() { return *tools_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Coming back to the front checks the data file on disk.
    void changeEvent(QEvent* event) override;

private:
    void placeFromSettings();
    void buildMenus();
    void buildAccelerators();
    void noticeStaleData();

    AppServices services_;
    const bool& appearance3D_;  // the look of the dialogs the frame opens
    QScrollBar* scrollBar_ = nullptr;
    CHlx20wView* view_ = nullptr;
    std::map<int, QAction*> actions_;
    std::unique_ptr<QtPrintUi> printUi_;
    std::unique_ptr<ToolsCommands> tools_;
    QLabel* staleNotice_ = nullptr;
};

}  // namespace plotter::app
