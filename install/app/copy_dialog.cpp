#include "install/app/copy_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <string>

#include "install/app/dialog_colours.h"
#include "install/app/progress_bar.h"
#include "install/app/fit_to_texts.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/qt_text.h"

namespace {

// Only the Cancel button cancels: with the mouse, or with its own key while
// it has the focus. The dialog's keyboard handling is not applied, so Tab,
// Enter and Escape do nothing here; and the window's close button does
// nothing either, so that no stray key or click can abort a half-done copy.
class CopyDialogBox final : public QDialog {
public:
    CopyDialogBox(QWidget* owner, install::CCopyDlg& logic)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          logic_(logic) {}

    // The cancel command, for whoever sends it.
    void reject() override { logic_.cancel(); }

protected:
    bool event(QEvent* event) override {
        // Tab would otherwise move the focus before keyPressEvent is asked.
        if (event->type() == QEvent::KeyPress && isDialogKey(static_cast<QKeyEvent*>(event)->key())) {
            event->accept();
            return true;
        }
        return QDialog::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (isDialogKey(event->key())) event->accept();
        else QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

private:
    static bool isDialogKey(int key) {
        return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
               key == Qt::Key_Escape;
    }

    install::CCopyDlg& logic_;
};

using platform::DialogUnits;

QString fromAnsi(std::string_view text) { return platform::qTextFromAnsi(text); }

QLabel* addText(QWidget* parent, const DialogUnits& units, int id, const QRect& place,
                const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    // Shown as they stand: an ampersand in a path stays visible.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(units.rect(place.x(), place.y(), place.width(), place.height()));
    return label;
}

}  // namespace

CopyDialog::CopyDialog(QWidget* owner) : owner_(owner) {}

CopyDialog::~CopyDialog() { destroy(); }

void CopyDialog::create(install::CCopyDlg& logic) {
    destroy();
    auto* box = new CopyDialogBox(owner_, logic);
    box->setObjectName(QStringLiteral("104"));
    box->setWindowTitle(QStringLiteral("Copying Files"));
    box->setModal(false);
    box->setPalette(install::dialogPalette(box->palette()));
    const DialogUnits units(box->font());

    addText(box, units, 108, {5, 5, 190, 8}, QStringLiteral("Source File:"));
    source_ = addText(box, units, 109, {5, 15, 190, 8}, {});
    addText(box, units, 110, {5, 25, 190, 8}, QStringLiteral("Destination File:"));
    target_ = addText(box, units, 111, {5, 35, 190, 8}, {});

    bar_ = new CProgressBar(box);
    bar_->setObjectName(QStringLiteral("107"));
    bar_->setGeometry(units.rect(5, 50, 190, 15));

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), box);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(units.rect(75, 70, 50, 15));
    // Not a default button: Enter must not reach it through the dialog.
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, box, [&logic] { logic.cancel(); });

    box->setFixedSize(units.rect(0, 0, 201, 88).size());
    install::fitToTexts(*box);
    dialog_ = box;

    box->show();
    if (owner_ != nullptr) {
        const QRect frame = box->frameGeometry();
        const QPoint offset = box->pos() - frame.topLeft();
        QRect centred = frame;
        centred.moveCenter(owner_->frameGeometry().center());
        box->move(centred.topLeft() + offset);
    }
    box->repaint();
}

void CopyDialog::destroy() {
    if (dialog_ == nullptr) return;
    delete dialog_.data();
    dialog_ = nullptr;
    source_ = nullptr;
    target_ = nullptr;
    bar_ = nullptr;
}

void CopyDialog::showFileNames(std::string_view source, std::string_view target) {
    if (dialog_ == nullptr) return;
    source_->setText(fromAnsi(source));
    target_->setText(fromAnsi(target));
}

void CopyDialog::setBarPosition(std::int16_t position) {
    if (dialog_ != nullptr) bar_->setPosition(position);
}

void CopyDialog::pumpMessages() { QCoreApplication::processEvents(); }
