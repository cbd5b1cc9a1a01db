/*
 * Gathers three system figures and builds a modal box around them, laid out in dialog units that
 * units_ turns into pixels. The constructor does all the work in order: create and place the
 * children, fill in the figures, fit the box to its texts, then move it relative to the parent.
 * The child widgets belong to the dialog through Qt's parent ownership, so nothing here deletes
 * them.
 */
#include "plotter/app/about_dlg.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "platform/qt/keyboard_cues.h"
#include "plotter/app/system_figures.h"
#include "plotter/app/app_resources.h"
#include "plotter/core/project_version.h"
#include "plotter/dialogs/template_dialog.h"
#include "plotter/res/strings.h"

namespace plotter::app {

namespace {

constexpr const char* kCaption = "HELIOX SOLAR PLOT UTILITY Version 2.01w";
// The notice and the terms say what LICENSE says (the MIT License).
constexpr const char* kTermsFirst =
    "Free software under the MIT License: it may be used, copied, changed and passed on by "
    "anyone.";
constexpr const char* kTermsSecond =
    "Copies keep the copyright and licence notice. It comes with no warranty.";

// The release, as the package and --version give it.
std::string noticeText() { return std::string("Release ") + kProjectVersion + ", MIT License"; }

}  // namespace

AboutFigures AboutFigures::fromSystem() {
    AboutFigures f;
    f.memoryKb = availableMemoryKb();
    f.coprocessor = hasMathCoprocessor();
    // The error_code form does not throw for a current folder that is gone or unreadable; diskKb
    // then stays empty.
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) f.diskKb = availableDiskKb(here.string());
    return f;
}

// The window flags ask for a title bar without a close button, so OK or the Escape key ends the
// dialog.
CAboutDlg::CAboutDlg(QWidget* parent, const AboutFigures& figures, bool look3D)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("100");
    // Must come before the icon is loaded below, since that is read from the built-in resources.
    ensureResources();
    setWindowTitle(kCaption);
    setModal(true);
    dialogs::applyDialogLook(*this, look3D);

    // The same font units_ was built with, so the pixel sizes it computes match the text drawn.
    setFont(dialogs::dialogFont());

    addFrame(5, 7, 150, 39);
    addText("HELIOX Solar Data Plot Utility", Qt::AlignHCenter, 9, 10, 112, 8);
    addText("Version 2.02 for Windows", Qt::AlignHCenter, 9, 23, 112, 8);
    // The temporary string lives until the statement ends, and addText() has copied it into the
    // label by then.
    addText(noticeText().c_str(), Qt::AlignHCenter, 9, 34, 112, 8)->setObjectName("notice");

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(res::kProgramIcon).pixmap(32, 32));
    icon->resize(32, 32);
    units_.place(icon, 129, 15, 0, 0);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    units_.place(ok, 167, 20, 38, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    addFrame(5, 50, 200, 39);
    // One-line texts are 8 units high; 17 and 16 leave room for two wrapped lines.
    addText(kTermsFirst, Qt::AlignLeft, 8, 53, 192, 17)->setWordWrap(true);
    addText(kTermsSecond, Qt::AlignLeft, 8, 69, 192, 16)->setWordWrap(true);

    addFrame(5, 93, 200, 42);
    addText("Available Memory", Qt::AlignLeft, 10, 98, 65, 8);
    addText("Available Disk Space", Qt::AlignLeft, 10, 109, 65, 8);
    addText("Math Coprocessor", Qt::AlignLeft, 10, 120, 65, 8);
    // "Static" is only a placeholder, replaced by the setText() calls below before the box is
    // fitted. Each value shares its y (98, 109, 120) with its caption.
    QLabel* memory = addText("Static", Qt::AlignLeft, 84, 98, 89, 8);
    QLabel* disk = addText("Static", Qt::AlignLeft, 84, 109, 90, 8);
    QLabel* coprocessor = addText("Static", Qt::AlignLeft, 84, 120, 91, 8);
    memory->setObjectName("119");
    disk->setObjectName("120");
    coprocessor->setObjectName("121");

    memory->setText(QString::fromStdString(memoryText(figures.memoryKb)));
    coprocessor->setText(QString::fromStdString(coprocessorText(figures.coprocessor)));
    disk->setText(QString::fromStdString(diskText(figures.diskKb)));

    // With every text in, the box grows until they fit the desktop's font.
    units_.fit(*this, 211, 142);
    if (parent) {
        // From the frame's client area: below its menu bar, not its top.
        const QWidget* client = parent;
        if (auto* frame = qobject_cast<QMainWindow*>(parent); frame && frame->centralWidget())
            client = frame->centralWidget();
        // Only the corner matters, hence the zero size: 50 across and 24 down in dialog units
        // become pixels, then a screen position.
        const QRect at = dialogRect(50, 24, 0, 0);
        move(client->mapToGlobal(at.topLeft()));
    }
}

QRect CAboutDlg::dialogRect(int x, int y, int width, int height) const {
    return units_.rect(x, y, width, height);
}

// Returns the label so that the caller can name it, wrap it or change its text later. The text is
// read as UTF-8.
QLabel* CAboutDlg::addText(const char* text, Qt::Alignment alignment, int x, int y, int w,
                           int h) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setAlignment(alignment | Qt::AlignTop);
    units_.place(label, x, y, w, h);
    return label;
}

void CAboutDlg::addFrame(int x, int y, int w, int h) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    units_.place(frame, x, y, w, h);
}

// Runs at every showing, after the base class has handled the event.
void CAboutDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::keepKeyboardCues(*this);
}

}  // namespace plotter::app
