#include "plotter/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/ini_profile.h"
#include "plotter/app/about_dlg.h"
#include "plotter/app/command_ids.h"
#include "plotter/app/hlx20w_view.h"
#include "plotter/app/menu_table.h"
#include "plotter/app/print_job.h"
#include "plotter/app/tools_commands.h"
#include "plotter/core/data_age.h"
#include "plotter/core/data_file.h"
#include "plotter/core/settings_file.h"
#include "plotter/app/app_resources.h"
#include "plotter/res/strings.h"

namespace plotter::app {

CMainFrame::CMainFrame(ProgramState& state, const AppServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services), appearance3D_(state.appearance3D) {
    setObjectName("mainFrame");
    ensureResources();
    placeFromSettings();
    // The caption is the document string alone, with no document name after it.
    setWindowTitle(res::kFrameTitle);
    setWindowIcon(QIcon(res::kProgramIcon));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scrollBar_ = new QScrollBar(Qt::Horizontal, client);
    scrollBar_->setObjectName("frameScrollBar");
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->setAccessibleName(QStringLiteral("Close-up window"));
    // Its menu's "Scroll here" would set the value past the chart.
    scrollBar_->setContextMenuPolicy(Qt::NoContextMenu);
    scrollBar_->setRange(0, 0);
    scrollBar_->hide();
    view_ = new CHlx20wView(state, services, scrollBar_, client);
    layout->addWidget(view_, 1);
    layout->addWidget(scrollBar_);
    setCentralWidget(client);
    // The chart has the keyboard from the start (see CHlx20wView's keys).
    client->setFocusProxy(view_);
    view_->setFocus();
    connect(scrollBar_, &QScrollBar::actionTriggered, view_, &CHlx20wView::scrollAction);
    connect(scrollBar_, &QScrollBar::valueChanged, view_, &CHlx20wView::scrollValueChanged);
    printUi_ = std::make_unique<QtPrintUi>(this);
    view_->session().setPrintUi(printUi_.get());

    tools_ = std::make_unique<ToolsCommands>(*this, view_->session(), services);
    setAcceptDrops(true);

    buildMenus();
    buildAccelerators();
    updateCommandUi();
    noticeStaleData();
}

CMainFrame::~CMainFrame() {
    // A frame destroyed without being closed still ends the session properly.
    if (view_) view_->session().destroy(false);
}

void CMainFrame::placeFromSettings() {
    // Read here, before the view exists to read the rest of the settings.
    const std::string path = settingsPath();
    if (platform::getProfileInt(path, kSettingsSection, "SavePos", 0) != 0) {
        const long top = platform::getProfileInt(path, kSettingsSection, "PosTop", 0);
        const long left = platform::getProfileInt(path, kSettingsSection, "PosLeft", 0);
        const long right = platform::getProfileInt(path, kSettingsSection, "PosRight", 640);
        const long bottom = platform::getProfileInt(path, kSettingsSection, "PosBottom", 480);
        move(static_cast<int>(left), static_cast<int>(top));
        resize(std::max(1, static_cast<int>(right - left)),
               std::max(1, static_cast<int>(bottom - top)));
    } else {
        resize(640, 480);
    }
}

void CMainFrame::buildMenus() {
    std::vector<QMenu*> open;  // the pop-ups being filled, innermost last
    for (const MenuEntry& entry : menuTable()) {
        switch (entry.kind) {
            case MenuEntry::Popup: {
                QMenu* menu = open.empty() ? menuBar()->addMenu(entry.text)
                                           : open.back()->addMenu(entry.text);
                connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandUi);
                open.push_back(menu);
                break;
            }
            case MenuEntry::EndPopup:
                open.pop_back();
                break;
            case MenuEntry::Separator:
                open.back()->addSeparator();
                break;
            case MenuEntry::Item: {
                // The accelerators below send the command; the key after "\t"
                // is only shown. It becomes the item's shortcut, which the
                // menu draws after a tab just the same and assistive tools
                // read as the key, not as part of the name; its context
                // keeps it from ever firing beside the accelerator.
                const QString text = QString::fromUtf8(entry.text);
                const qsizetype tab = text.indexOf(QLatin1Char('\t'));
                QAction* action = open.empty() ? menuBar()->addAction(text.left(tab))
                                               : open.back()->addAction(text.left(tab));
                if (tab >= 0) {
                    action->setShortcut(QKeySequence(text.mid(tab + 1)));
                    action->setShortcutContext(Qt::WidgetShortcut);
                }
                action->setObjectName(QString::number(entry.id));
                action->setCheckable(view_->session().commandState(entry.id).checkable);
                const int id = entry.id;
                connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
                actions_[id] = action;
                break;
            }
        }
    }
}

void CMainFrame::buildAccelerators() {
    for (const AcceleratorEntry& entry : acceleratorTable()) {
        auto* action = new QAction(this);
        action->setObjectName(QString("accel:") + entry.key);
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.key)));
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
        addAction(action);
    }
}

QAction* CMainFrame::menuAction(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::updateCommandUi() {
    for (const auto& [id, action] : actions_) {
        const CommandState state = view_->session().commandState(id);
        action->setEnabled(state.enabled);
        action->setChecked(state.checkable && state.checked);
    }
}

void CMainFrame::onCommand(int id) {
    switch (id) {
        case ID_APP_EXIT:
            close();
            return;
        case ID_APP_ABOUT: {
            CAboutDlg about(this, AboutFigures::fromSystem(), appearance3D_);
            about.exec();
            return;
        }
        case ID_UPDATE_DATA:
            if (tools_->updateData()) {
                if (staleNotice_) staleNotice_->hide();
            }
            updateCommandUi();
            return;
        case ID_EXPORT_CHART:
            tools_->exportChart();
            return;
        case ID_HELP_INDEX:
        case ID_HELP_USING:
        case ID_HELP:
        case ID_CONTEXT_HELP:  // the help has no topics of its own, so its contents
            services_.help.showContents();
            return;
        default:
            break;
    }
    // A disabled item's accelerator does nothing, as with a greyed menu item.
    if (!view_->session().commandState(id).enabled) return;
    view_->session().command(id);
    // A file opened stale is told as one the program started with.
    if (id == ID_FILE_OPEN) noticeStaleData();
    // The top-level items show their state without a menu being opened.
    updateCommandUi();
}

void CMainFrame::noticeStaleData() {
    // Once in the program's life, and not as a box: stale data are no fault.
    ProgramState& state = view_->session().state();
    if (state.staleDataTold) return;
    const auto notice = staleDataNotice(state.store, today());
    if (!notice) return;
    state.staleDataTold = true;
    staleNotice_ = new QLabel(QString::fromStdString(*notice), view_);
    staleNotice_->setObjectName(QStringLiteral("staleDataNotice"));
    staleNotice_->setAutoFillBackground(true);
    staleNotice_->setMargin(3);
    staleNotice_->setFrameShape(QFrame::Box);
    staleNotice_->setToolTip(QStringLiteral("Tools > Update Data brings the data up to date"));
    staleNotice_->adjustSize();
    staleNotice_->move(4, 4);
    staleNotice_->show();
    // A notice, not a fixture: it goes after a while.
    QTimer::singleShot(20000, staleNotice_, &QWidget::hide);
}

void CMainFrame::openDropped(const std::string& path) {
    // Open's chooser, answered with the dropped file.
    struct DroppedFile final : platform::FileChooser {
        std::string path;
        std::optional<std::string> chooseOpen(const platform::FileChooserOptions&) override {
            return path;
        }
        std::optional<std::string> chooseSave(const platform::FileChooserOptions&) override {
            return std::nullopt;
        }
    } dropped;
    dropped.path = path;
    openCommand(view_->session().dataFileContext(), dropped);
    noticeStaleData();
    updateCommandUi();
}

namespace {

// The one local file a drop carries, else nothing. Nothing either while a
// modal dialog is up: Qt still hands drops to the window it blocks, and a
// file opened under Update Data's progress would take the days read for
// the file before.
std::optional<std::string> droppedFile(const QMimeData* data) {
    if (QApplication::activeModalWidget() != nullptr) return std::nullopt;
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return std::nullopt;
    return url.toLocalFile().toStdString();
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const auto path = droppedFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    // After the drop has ended: Open may ask a question first.
    QTimer::singleShot(0, this, [this, file = *path] { openDropped(file); });
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // Asked once the activation is over, not inside its event.
    QTimer::singleShot(0, this, [this] {
        if (isActiveWindow()) view_->session().windowActivated();
    });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The data question has no Cancel; only a save the user asked for that
    // failed keeps the window open, with the changes still in it.
    if (view_->session().destroy()) event->accept();
    else event->ignore();
}

}  // namespace plotter::app
