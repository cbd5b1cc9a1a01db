#pragma once
// A platform colour as a Qt colour and back. Qt's alpha is dropped on the
// way back: a platform colour is always opaque.

#include <QColor>

#include "platform/canvas.h"

namespace platform {

inline QColor toQColor(Color c) {
    return QColor(static_cast<int>(redOf(c)), static_cast<int>(greenOf(c)),
                  static_cast<int>(blueOf(c)));
}

inline Color fromQColor(const QColor& c) {
    return rgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
               static_cast<unsigned>(c.blue()));
}

}  // namespace platform
