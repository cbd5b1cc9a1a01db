#include "plotter/app/help_window.h"

#include <QIcon>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include "plotter/app/app_resources.h"
#include "plotter/res/strings.h"

namespace plotter::app {

HelpWindow::HelpWindow() = default;
HelpWindow::~HelpWindow() = default;

void HelpWindow::showContents() {
    ensureResources();
    if (!browser_) {
        browser_ = std::make_unique<QTextBrowser>();
        browser_->setObjectName("help");
        // The program ends with its main window, whether the help is open or not.
        browser_->setAttribute(Qt::WA_QuitOnClose, false);
        browser_->setWindowTitle(QString(res::kApplicationTitle) + " Help");
        browser_->setWindowIcon(QIcon(res::kProgramIcon));
        browser_->setOpenExternalLinks(true);
        browser_->resize(640, 560);
        browser_->setAccessibleName(QString(res::kApplicationTitle) + " Help");
        // Escape closes the help, as it closes a dialog.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), browser_.get());
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, browser_.get(), &QWidget::close);
    }
    browser_->setSource(QUrl(QString("qrc") + res::kHelpPage));
    browser_->home();
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

}  // namespace plotter::app
