#include "install/app/fit_to_texts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace install {

namespace {

// What a control needs to show its text once its width is scaled by fx:
// whether it is then wide enough for its longest word (a label) or its text
// (a button, a group's title), and by what factor it must grow taller (1
// when its height is enough).
struct Need {
    bool wideEnough = true;
    double taller = 1;
};

Need need(QWidget& widget, double fx) {
    const int width = static_cast<int>(widget.width() * fx);
    const double height = std::max(1, widget.height());
    const QFontMetrics metrics(widget.font());
    Need result;
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return result;
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > width) result.wideEnough = false;
        result.taller = label->heightForWidth(width) / height;
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int textWidth = metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        result.wideEnough = textWidth <= width - (button->width() - contents.width());
        result.taller = (metrics.height() + button->height() - contents.height()) / height;
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        result.wideEnough = metrics.horizontalAdvance(group->title()) + metrics.averageCharWidth() * 2 <= width;
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        result.taller = edit->minimumSizeHint().height() / height;
    }
    result.taller = std::max(1.0, result.taller);
    return result;
}

}  // namespace

void fitToTexts(QWidget& dialog) {
    // Never more than twice as wide or tall: the templates' texts need far
    // less, and a text that would need more is better cut than a dialog
    // that leaves the screen.
    constexpr double kMost = 2;
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto needAll = [&](double fx) {
        Need all;
        for (QWidget* control : controls) {
            const Need one = need(*control, fx);
            all.wideEnough = all.wideEnough && one.wideEnough;
            all.taller = std::max(all.taller, one.taller);
        }
        return all;
    };
    // Wider until every text fits across and takes no more lines than it
    // would at the widest; then as much taller as its lines still ask.
    const double leastTaller = needAll(kMost).taller;
    double fx = 1;
    for (Need n = needAll(fx); fx < kMost && (!n.wideEnough || n.taller > leastTaller); n = needAll(fx)) fx += 0.02;
    fx = std::min(fx, kMost);
    const double fy = std::min(needAll(fx).taller, kMost);
    if (fx == 1 && fy == 1) return;
    auto scaled = [](int value, double factor) { return static_cast<int>(std::ceil(value * factor)); };
    for (QWidget* control : controls) {
        const QRect r = control->geometry();
        // The icon keeps its size; only its place moves.
        const auto* label = qobject_cast<QLabel*>(control);
        const bool picture = label != nullptr && !label->pixmap().isNull();
        control->setGeometry(scaled(r.x(), fx), scaled(r.y(), fy), picture ? r.width() : scaled(r.width(), fx),
                             picture ? r.height() : scaled(r.height(), fy));
    }
    dialog.setFixedSize(scaled(dialog.width(), fx), scaled(dialog.height(), fy));
}

}  // namespace install
