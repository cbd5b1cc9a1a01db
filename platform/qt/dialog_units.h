#pragma once
// Dialog templates are laid out in dialog units of the dialog's font: x in
// quarters of its average character width, y in eighths of its height.
// This turns them into pixels, rounding to the nearest as the old system did.

#include <QFont>
#include <QRect>
#include <QSize>

namespace platform {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;
    int x(int units) const { return (units * baseX_ + 2) / 4; }
    int y(int units) const { return (units * baseY_ + 4) / 8; }

private:
    int baseX_ = 6;   // average character width
    int baseY_ = 13;  // character height
};

// The dialogs' font, "MS Sans Serif" at 8 points, or the nearest sans-serif.
QFont dialogFont();

}  // namespace platform
