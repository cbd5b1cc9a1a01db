/*
 * Keeps WA_KeyboardFocusChange set on a window by filtering events around which it may be lost.
 * keepKeyboardCues() finds or makes the window's one filter object, hooks it to the window and its
 * focusable controls, and sets the attribute at once. After that, each watched event sets it again
 * if it is gone.
 */
#include "platform/qt/keyboard_cues.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

namespace platform {

namespace {

constexpr const char* kName = "keyboardCues";

class KeyboardCues final : public QObject {
public:
    explicit KeyboardCues(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QString::fromLatin1(kName));
    }

    void keepOn() {
        // Also stops a loop: update() leads to an UpdateRequest, itself a watched event, which
        // would otherwise ask for another repaint.
        if (window_.testAttribute(Qt::WA_KeyboardFocusChange)) return;
        window_.setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget* focused = window_.focusWidget()) focused->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::KeyRelease:
            case QEvent::Show:
            case QEvent::WindowActivate:
            case QEvent::ActivationChange:
            case QEvent::UpdateRequest:
                keepOn();
                break;
            default:
                break;
        }
        // The base returns false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
};

}  // namespace

void keepKeyboardCues(QWidget& window) {
    // KeyboardCues has no Q_OBJECT, so the type matches as plain QObject and the name alone picks
    // it out.
    auto* cues = window.findChild<KeyboardCues*>(QString::fromLatin1(kName),
                                                 Qt::FindDirectChildrenOnly);
    if (cues == nullptr) cues = new KeyboardCues(window);
    window.removeEventFilter(cues);
    window.installEventFilter(cues);
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus) continue;
        control->removeEventFilter(cues);
        control->installEventFilter(cues);
    }
    cues->keepOn();
}

}  // namespace platform
