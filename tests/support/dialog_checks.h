#pragma once
// Checks every dialog of the programs must pass, whatever it holds: its
// texts fit their controls, its colours read, and its focused control shows
// the focus mark. Each returns what it found wrong, one line a fault, so a
// test prints them all.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace testsupport {

inline std::string describe(const QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) text = group->title();
    return (w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
            QStringLiteral(" \"") + text.left(40) + QStringLiteral("\""))
        .toStdString();
}

inline std::string sizeText(QSize s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// The text a control shows, without its mnemonic marks.
inline QString shownText(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Every visible label, button, check box, radio button, edit and group box
// of the window whose text needs more room than its control has.
inline std::vector<std::string> clippedTexts(QWidget& window) {
    std::vector<std::string> faults;
    auto fault = [&](const QWidget* w, const std::string& what) {
        faults.push_back(describe(w) + ": " + what);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        const QSize room = w->size();
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
            const QRect need = fm.boundingRect(
                QRect(0, 0, room.width(), 100000),
                int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                label->text());
            if (need.width() > room.width() || need.height() > room.height())
                fault(w, "needs " + sizeText(need.size()) + ", has " + sizeText(room));
            // Nor may it run into the control that starts right of it.
            for (QWidget* other : window.findChildren<QWidget*>()) {
                if (other == w || other->parentWidget() != w->parentWidget() ||
                    !other->isVisibleTo(&window) || qobject_cast<QGroupBox*>(other) != nullptr)
                    continue;
                const QRect a = w->geometry();
                const QRect b = other->geometry();
                const bool sameLines = b.top() <= a.bottom() && a.top() <= b.bottom();
                if (sameLines && b.left() > a.left() && a.left() + need.width() > b.left())
                    fault(w, "runs into " + describe(other));
            }
        } else if (qobject_cast<QCheckBox*>(w) != nullptr ||
                   qobject_cast<QRadioButton*>(w) != nullptr) {
            const QSize need = w->sizeHint();
            if (need.width() > room.width() || need.height() > room.height())
                fault(w, "needs " + sizeText(need) + ", has " + sizeText(room));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // A push button's size hint has a minimum width of the style's;
            // what must fit is its text inside the bevel.
            const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
            const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            const QSize need(fm.horizontalAdvance(shownText(button->text())) + margin + 2 * frame,
                             fm.height() + 2 * frame);
            if (need.width() > room.width() || need.height() > room.height())
                fault(w, "text needs " + sizeText(need) + ", has " + sizeText(room));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // One line of text with the frame around it.
            const int need = edit->sizeHint().height();
            if (need > room.height())
                fault(w, "needs height " + std::to_string(need) + ", has " +
                             std::to_string(room.height()));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const int need = fm.horizontalAdvance(shownText(group->title())) + 2 * fm.averageCharWidth();
            if (!group->title().isEmpty() && need > room.width())
                fault(w, "title needs width " + std::to_string(need) + ", has " +
                             std::to_string(room.width()));
        }
    }
    return faults;
}

// The contrast ratio of two colours as the accessibility guidelines reckon
// it: 1 for the same colour, 21 for black on white.
inline double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every control (and the window) whose palette pairs a text colour with a
// ground it does not read on: window text on the face, text on fields,
// button text on buttons, selected text on the selection. Text needs a
// contrast of 4.5, the selection (a desktop's accent colour) 3.
inline std::vector<std::string> unreadableColours(QWidget& window) {
    std::vector<std::string> faults;
    const struct {
        QPalette::ColorRole ground;
        QPalette::ColorRole text;
        const char* name;
        double least;
    } pairs[] = {{QPalette::Window, QPalette::WindowText, "window text", 4.5},
                 {QPalette::Base, QPalette::Text, "text", 4.5},
                 {QPalette::Button, QPalette::ButtonText, "button text", 4.5},
                 {QPalette::Highlight, QPalette::HighlightedText, "selected text", 3.0}};
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(&window) && w != &window) continue;
        for (const auto& pair : pairs) {
            const QColor ground = w->palette().color(QPalette::Active, pair.ground);
            const QColor text = w->palette().color(QPalette::Active, pair.text);
            const double ratio = contrast(ground, text);
            if (ratio < pair.least) {
                faults.push_back(describe(w) + ": " + pair.name + " " +
                                 text.name().toStdString() + " on " +
                                 ground.name().toStdString() + " (" + std::to_string(ratio) +
                                 ")");
            }
        }
    }
    return faults;
}

// Whether the style is told to draw the focus mark on the window's focused
// control: it has the focus, and the window shows keyboard cues.
inline bool focusMarkShown(QWidget& window) {
    QWidget* focused = window.focusWidget();
    if (focused == nullptr) return false;
    QStyleOption option;
    option.initFrom(focused);
    return (option.state & QStyle::State_HasFocus) &&
           (option.state & QStyle::State_KeyboardFocusChange);
}

// A palette as a dark desktop theme gives it: light text on near-black.
inline QPalette darkDesktopPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x21, 0x5d, 0x9c));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    return p;
}

}  // namespace testsupport
