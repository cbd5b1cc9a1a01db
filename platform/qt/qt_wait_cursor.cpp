/*
 * Counts its pushes on Qt's application-wide override-cursor stack, so that surplus showArrow()
 * calls leave other code's overrides alone.
 */
#include "platform/qt/qt_wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

void QtWaitCursor::showWait() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++depth_;
}

void QtWaitCursor::showArrow() {
    if (depth_ == 0) return;
    QGuiApplication::restoreOverrideCursor();
    --depth_;
}

}  // namespace platform
