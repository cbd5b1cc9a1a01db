#pragma once
// Working a modal dialog from a Qt widget test: the step that opens it runs
// the dialog's own event loop, so the test acts on it from a timer.

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include <gtest/gtest.h>

namespace testsupport {

// Acts on the modal dialog that the next step opens, once it is up. The
// timer goes with the scope, so that a dialog that never opened leaves
// nothing behind to act on a later test's dialogs.
class WhenModalOpens {
public:
    explicit WhenModalOpens(std::function<void(QWidget&)> act) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            QWidget* modal = QApplication::activeModalWidget();
            ran_ = modal != nullptr;
            if (modal != nullptr) act(*modal);
        });
        timer_.start(0);
    }
    ~WhenModalOpens() { EXPECT_TRUE(ran_) << "no dialog opened"; }
    WhenModalOpens(const WhenModalOpens&) = delete;
    WhenModalOpens& operator=(const WhenModalOpens&) = delete;

private:
    QTimer timer_;
    bool ran_ = false;
};

// A dialog's edit control by its template id.
inline QLineEdit* edit(QWidget& dialog, int id) {
    return dialog.findChild<QLineEdit*>(QString::number(id));
}

}  // namespace testsupport
