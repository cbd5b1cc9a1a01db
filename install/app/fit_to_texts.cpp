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

// What a control needs to show its text at a width and height scaled by fx
// and fy: the factor by which its height falls short (1 when it fits), or
// a large one when a word or its text is wider than it.
double shortfall(QWidget& widget, double fx, double fy) {
    constexpr double kTooNarrow = 100;
    const int width = static_cast<int>(widget.width() * fx);
    const double height = widget.height() * fy;
    const QFontMetrics metrics(widget.font());
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return 1;
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > width) return kTooNarrow;
        return std::max(1.0, label->heightForWidth(width) / height);
    }
    if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int textWidth = metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
        if (textWidth > width - (button->width() - contents.width())) return kTooNarrow;
        return std::max(1.0, (metrics.height() + button->height() - contents.height()) / height);
    }
    if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        if (metrics.horizontalAdvance(group->title()) + metrics.averageCharWidth() * 2 > width) return kTooNarrow;
        return 1;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return std::max(1.0, edit->minimumSizeHint().height() / height);
    return 1;
}

}  // namespace

void fitToTexts(QWidget& dialog) {
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto heightNeeded = [&](double fx) {
        double fy = 1;
        for (QWidget* control : controls) fy = std::max(fy, shortfall(*control, fx, 1));
        return fy;
    };
    // Wider until the texts take no more lines than at twice the width;
    // then as much taller as the rounding of their lines still asks.
    const double leastHeight = heightNeeded(2);
    double fx = 1;
    while (fx < 2 && heightNeeded(fx) > leastHeight) fx += 0.02;
    const double fy = heightNeeded(fx);
    if (fx == 1 && fy == 1) return;
    auto scaled = [](int value, double factor) { return static_cast<int>(std::ceil(value * factor)); };
    for (QWidget* control : controls) {
        const QRect r = control->geometry();
        const bool fixedSize = qobject_cast<QLabel*>(control) && !static_cast<QLabel*>(control)->pixmap().isNull();
        control->setGeometry(scaled(r.x(), fx), scaled(r.y(), fy), fixedSize ? r.width() : scaled(r.width(), fx),
                             fixedSize ? r.height() : scaled(r.height(), fy));
    }
    dialog.setFixedSize(scaled(dialog.width(), fx), scaled(dialog.height(), fy));
}

}  // namespace install
