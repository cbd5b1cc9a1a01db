/*
 * Builds modal dialogs from template units: a dialog's code calls the add functions in template
 * order, and each one creates a control, records its place and gives it an accessible name. Two
 * members carry over from one call to the next: the last static text, which names the control
 * after it, and the current radio group. On the first show the layout is stretched until the texts
 * fit, and the focus goes to the first tab stop. OK runs saveData, whose DataExchange calls parse
 * and check the controls; a check that fails shows its message, returns to the control and keeps
 * the dialog open.
 */
#include "plotter/dialogs/template_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QtMath>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>
#include <array>
#include <charconv>

#include "platform/number_text.h"
#include "platform/qt/keyboard_cues.h"
#include "platform/qt/qt_message_boxes.h"
#include "plotter/res/strings.h"

namespace plotter::dialogs {

namespace {

constexpr const char* kNotInteger = "Please enter an integer.";
constexpr const char* kIntegerRange = "Please enter an integer between %1 and %2.";
constexpr const char* kNotNumber = "Please enter a number.";
constexpr const char* kNumberRange = "Please enter a number between %1 and %2.";
constexpr const char* kTooLong = "Please enter no more than %1 characters.";

// Only the first %1 and the first %2 are filled in, and %2 is looked for after the first argument
// has gone in. With "1" and "9999" the range text ends in "between 1 and 9999."
std::string withArguments(std::string text, const std::string& first,
                          const std::string& second = {}) {
    if (auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, first);
    if (auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
    return text;
}

// A bound as the old validation printed it ("%.15g"): 999.0 is "999".
std::string boundText(double value) {
    std::array<char, 64> buffer{};
    // Fifteen significant digits with a sign, a point and an exponent take fewer than 25
    // characters, so the buffer is always large enough and the error code needs no look.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

// The edit's text without the blanks around it, as bytes for from_chars.
std::string trimmedText(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

// Accepts the text only as a whole, so "12a", "3.5" and "" all fail, as does a number that an int
// cannot hold. On failure value keeps what it had.
bool parseInteger(const std::string& text, int& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over here; a plus
    // alone is then an empty number and fails.
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    int parsed = 0;
    auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || result.ptr != last) return false;
    value = parsed;
    return true;
}

// Works as parseInteger does, for a double. from_chars ignores the locale, so the decimal point is
// always a dot; it also takes exponents ("1e3") and the words "inf" and "nan", which leaves those
// to the caller's range check.
bool parseNumber(const std::string& text, double& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    double parsed = 0;
    auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) return false;
    value = parsed;
    return true;
}

// Moves the focus (and the check, as automatic radio buttons do) within a
// radio group on the arrow keys, and keeps only one button of the group a
// tab stop: the checked one, else the first.
class RadioGroupKeys final : public QObject {
public:
    // The group is the parent and deletes this object with itself. The object name is what
    // radioGroupKeys() finds it by, so the two strings must stay the same.
    explicit RadioGroupKeys(QButtonGroup* group) : QObject(group), group_(group) {
        setObjectName(QStringLiteral("radioGroupKeys"));
    }

    void updateTabStops() {
        const QList<QAbstractButton*> buttons = group_->buttons();
        QAbstractButton* stop = group_->checkedButton();
        if (stop == nullptr && !buttons.isEmpty()) stop = buttons.front();
        // ClickFocus takes a button out of the Tab order but still lets the mouse focus it, so Tab
        // enters the group once and the arrow keys do the rest.
        for (QAbstractButton* b : buttons)
            b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

protected:
    // Returning true swallows the arrow key, so that the button's own arrow handling does not move
    // the focus a second time. Every other event passes through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
        if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
        if (step == 0) return false;
        const QList<QAbstractButton*> buttons = group_->buttons();
        // The cast pointer is only compared with the group's buttons; a watched object that is not
        // among them gives -1 and is left alone.
        const auto at = buttons.indexOf(static_cast<QAbstractButton*>(watched));
        if (at < 0) return false;
        const auto count = buttons.size();
        // Adding count keeps the left side of % from going negative, so the ends wrap: in a group
        // of three, Up on button 0 gives (0 - 1 + 3) % 3 = 2, and Down on button 2 gives 0.
        QAbstractButton* next = buttons[(at + step + count) % count];
        // Checking comes before focusing: the toggled signal runs updateTabStops, so the button is
        // already the group's tab stop when the focus arrives.
        next->setChecked(true);
        next->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QButtonGroup* group_;
};

// Gives null for a group without such an object, so setRadioGroup tests the result; groups made by
// addRadio have one. The class has no Q_OBJECT, hence the lookup by name and the static_cast.
RadioGroupKeys* radioGroupKeys(QButtonGroup* group) {
    return static_cast<RadioGroupKeys*>(
        group->findChild<QObject*>(QStringLiteral("radioGroupKeys"), Qt::FindDirectChildrenOnly));
}

}  // namespace

QPalette dialogPalette(bool look3D) {
    QPalette palette = QApplication::palette();
    if (!look3D) {
        // The desktop's own colours, the face in its window (base) colour and
        // the text in the colour meant for it, light or dark alike.
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Window, palette.color(group, QPalette::Base));
            palette.setColor(group, QPalette::WindowText, palette.color(group, QPalette::Text));
        }
        return palette;
    }
    // The 3D look is a whole palette of its own, whatever the desktop's:
    // black text on the grey face and on white fields, a navy selection.
    const QColor face(192, 192, 192);
    const QColor grey(128, 128, 128);
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {
        {QPalette::Window, face},          {QPalette::WindowText, Qt::black},
        {QPalette::Button, face},          {QPalette::ButtonText, Qt::black},
        {QPalette::Base, Qt::white},       {QPalette::AlternateBase, QColor(224, 224, 224)},
        {QPalette::Text, Qt::black},       {QPalette::BrightText, Qt::white},
        {QPalette::Light, Qt::white},      {QPalette::Midlight, QColor(224, 224, 224)},
        {QPalette::Mid, QColor(160, 160, 160)}, {QPalette::Dark, grey},
        {QPalette::Shadow, Qt::black},     {QPalette::Highlight, QColor(0, 0, 128)},
        {QPalette::HighlightedText, Qt::white}, {QPalette::ToolTipBase, QColor(255, 255, 225)},
        {QPalette::ToolTipText, Qt::black}, {QPalette::PlaceholderText, grey},
        {QPalette::Link, QColor(0, 0, 255)}, {QPalette::LinkVisited, QColor(128, 0, 128)},
    };
    // setColor without a colour group writes the active, inactive and disabled colours together,
    // so the disabled colours below must be set after this loop or they would be overwritten.
    for (const auto& r : roles) palette.setColor(r.role, r.colour);
    // Greyed text as the old system drew it.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText,
                                           QPalette::Text, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, grey);
    // A disabled field takes the colour of the face, so it no longer looks like a place to type.
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, grey);
    return palette;
}

void applyDialogLook(QWidget& widget, bool look3D) {
    widget.setPalette(dialogPalette(look3D));
    widget.setAutoFillBackground(true);
}

QFont dialogFont() { return QApplication::font("QDialog"); }

// Turns a label with mnemonic marks into plain words for a screen reader: "&Save && Close" becomes
// "Save & Close". A single & is dropped, a double one is kept once, and line breaks and runs of
// blanks shrink to one blank.
QString accessibleText(const QString& label) {
    QString out;
    out.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label[i];
        if (c == QLatin1Char('&')) {
            if (i + 1 < label.size() && label[i + 1] == QLatin1Char('&')) {
                out += c;
                ++i;
            }
            continue;
        }
        out += (c == QLatin1Char('\n') || c == QLatin1Char('\t')) ? QLatin1Char(' ') : c;
    }
    return out.simplified();
}

// --- DataExchange ---------------------------------------------------------

bool DataExchange::fail(QWidget* control, const std::string& message) {
    // An empty caption is passed here. The focus and the selection are set after the message, so
    // that the user can type over the refused text straight away.
    dialog_.messageBoxes().show(message, "", platform::MB_ICONEXCLAMATION | platform::MB_OK);
    if (control != nullptr) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    }
    // The result is always false, which lets a check end with "return fail(...)" and saveData stop
    // at the first bad control.
    return false;
}

bool DataExchange::integer(QLineEdit* edit, int& value) {
    int parsed = 0;
    if (!parseInteger(trimmedText(edit), parsed)) return fail(edit, kNotInteger);
    value = parsed;
    return true;
}

// Both bounds are allowed values. The result goes into value only after every check, so a refused
// entry leaves the caller's number as it was.
bool DataExchange::integer(QLineEdit* edit, int& value, int lo, int hi) {
    int parsed = 0;
    if (!parseInteger(trimmedText(edit), parsed)) return fail(edit, kNotInteger);
    if (parsed < lo || parsed > hi) {
        return fail(edit, withArguments(kIntegerRange, platform::formatInteger(lo),
                                        platform::formatInteger(hi)));
    }
    value = parsed;
    return true;
}

bool DataExchange::number(QLineEdit* edit, double& value, double lo, double hi) {
    double parsed = 0;
    if (!parseNumber(trimmedText(edit), parsed)) return fail(edit, kNotNumber);
    // Written as "not inside" rather than "below or above" because a NaN makes every comparison
    // false: typed "nan" is refused here, while parsed < lo || parsed > hi would let it through.
    if (!(parsed >= lo && parsed <= hi)) {
        return fail(edit, withArguments(kNumberRange, boundText(lo), boundText(hi)));
    }
    value = parsed;
    return true;
}

// A maxChars of 0 or less means no limit. The text is taken with its surrounding blanks, unlike
// the numbers, and the limit counts QString's UTF-16 units, so the UTF-8 result can hold more
// bytes than maxChars.
bool DataExchange::text(QLineEdit* edit, std::string& value, int maxChars) {
    const QString text = edit->text();
    if (maxChars > 0 && text.size() > maxChars)
        return fail(edit, withArguments(kTooLong, platform::formatInteger(maxChars)));
    value = text.toStdString();
    return true;
}

bool DataExchange::check(QCheckBox* box, int& value) {
    value = box->isChecked() ? 1 : 0;
    return true;
}

// The index is the button's position in the vector, not an id. A group with nothing checked is no
// error: index becomes -1 and the result is still true, so a caller that needs a choice must test
// for it.
bool DataExchange::radioGroup(const std::vector<QRadioButton*>& group, int& index) {
    index = -1;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (group[i]->isChecked()) {
            index = static_cast<int>(i);
            break;
        }
    }
    return true;
}

void setInteger(QLineEdit* edit, int value) {
    edit->setText(QString::fromStdString(platform::formatInteger(value)));
}

void setNumber(QLineEdit* edit, double value, int decimals) {
    edit->setText(QString::fromStdString(platform::formatFixed(value, decimals)));
}

void setText(QLineEdit* edit, const std::string& value, int maxChars) {
    // The limit has to be in place before the text, since QLineEdit cuts a longer text to its
    // present limit. 32767 is QLineEdit's own default and so stands for "no limit".
    edit->setMaxLength(maxChars > 0 ? maxChars : 32767);
    edit->setText(QString::fromStdString(value));
}

// Any value but 0 checks the box, while DataExchange::check gives back only 0 or 1, so a 5 put in
// here comes back as 1.
void setCheck(QCheckBox* box, int value) { box->setChecked(value != 0); }

// An index outside the vector, such as -1, leaves every button unchecked. The buttons must all
// belong to the QButtonGroup of the first one, the only group that is switched here.
void setRadioGroup(const std::vector<QRadioButton*>& group, int index) {
    QButtonGroup* buttons = group.empty() ? nullptr : group.front()->group();
    // An exclusive group will not uncheck its last checked button itself.
    if (buttons != nullptr) buttons->setExclusive(false);
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->setChecked(static_cast<int>(i) == index);
    if (buttons != nullptr) {
        buttons->setExclusive(true);
        // A button whose state does not change emits no toggled signal, so the tab stops are
        // worked out once more at the end. With nothing checked the first button becomes the stop.
        if (auto* keys = radioGroupKeys(buttons)) keys->updateTabStops();
    }
}

// --- TemplateLayout -------------------------------------------------------

namespace {

QString withoutMnemonics(QString text) {
    // Each double & is parked as a control character while the single ones are removed, then comes
    // back as one &: "A && &B" gives "A & B". Removing first would lose both.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The room a control's text needs at the control's present width; 0 where
// nothing limits it.
QSize textNeed(QWidget& control) {
    const QFontMetrics fm(control.font());
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        // A default QSize is -1 by -1, and fit() skips any need that is not above 0, so an empty
        // label or a picture asks for nothing.
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The height of 100000 puts no limit on the number of lines. A wrapped text is measured at
        // the label's present width, so it asks for more width only when a single word is wider
        // than that, and otherwise for more height.
        return fm.boundingRect(QRect(0, 0, control.width(), 100000), flags, label->text()).size();
    }
    if (qobject_cast<QCheckBox*>(&control) != nullptr ||
        qobject_cast<QRadioButton*>(&control) != nullptr)
        return control.sizeHint();
    if (auto* button = qobject_cast<QPushButton*>(&control)) {
        // Its size hint has a least width of the style's; the text must fit
        // inside the bevel.
        const int margin = control.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &control);
        const int frame =
            control.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
        return {fm.horizontalAdvance(withoutMnemonics(button->text())) + margin + 2 * frame,
                fm.height() + 2 * frame};
    }
    // An edit scrolls its text, so its width is never too small; only the height of a line counts.
    if (qobject_cast<QLineEdit*>(&control) != nullptr) return {0, control.sizeHint().height()};
    if (auto* group = qobject_cast<QGroupBox*>(&control)) {
        if (group->title().isEmpty()) return {};
        // The two average characters leave room beside the title. The height is 0 because the
        // title does not limit how tall the box may be.
        return {fm.horizontalAdvance(withoutMnemonics(group->title())) + 2 * fm.averageCharWidth(),
                0};
    }
    return {};
}

}  // namespace

int TemplateLayout::x(int units) const { return qRound(base_.x(units) * stretchX_); }

int TemplateLayout::y(int units) const { return qRound(base_.y(units) * stretchY_); }

QRect TemplateLayout::rect(int x, int y, int width, int height) const {
    // Positions are rounded to the nearest pixel but sizes are rounded up, so that a text which
    // just fits does not lose its last pixel: a width of 30.2 becomes 31.
    return QRect(this->x(x), this->y(y), qCeil(base_.x(width) * stretchX_),
                 qCeil(base_.y(height) * stretchY_));
}

QSize TemplateLayout::size(int width, int height) const {
    return QSize(qCeil(base_.x(width) * stretchX_), qCeil(base_.y(height) * stretchY_));
}

void TemplateLayout::place(QWidget* control, int x, int y, int width, int height) {
    // The place is stored in template units, not pixels, so placeAgain() can work it out afresh
    // for each new stretch without rounding errors adding up.
    placed_.push_back({control, QRect(x, y, width, height)});
    const QRect at = rect(x, y, width, height);
    // A width or height of 0 in the template means that only the position is given: the control
    // keeps its own size, and fit() does not measure it.
    if (width == 0 || height == 0)
        control->move(at.topLeft());
    else
        control->setGeometry(at);
}

void TemplateLayout::placeAgain() {
    for (const Placed& p : placed_) {
        // A control deleted since it was placed reads as null here and is passed over.
        if (p.control.isNull()) continue;
        const QRect at = rect(p.units.x(), p.units.y(), p.units.width(), p.units.height());
        if (p.units.width() == 0 || p.units.height() == 0)
            p.control->move(at.topLeft());
        else
            p.control->setGeometry(at);
    }
}

// The template width a label's text may take: its own, or up to the next
// control that starts right of it on the same lines (a template may let a
// label's place run under its neighbour's). Group boxes lie behind the rest.
int TemplateLayout::textWidthUnits(const Placed& label) const {
    int width = label.units.width();
    if (qobject_cast<QLabel*>(label.control.data()) == nullptr) return width;
    for (const Placed& other : placed_) {
        if (&other == &label || other.control.isNull() ||
            qobject_cast<QGroupBox*>(other.control.data()) != nullptr)
            continue;
        const QRect& a = label.units;
        const QRect& b = other.units;
        // The rows overlap only if each starts above the other's end, so controls that merely
        // touch do not count. top() + height() is used because QRect::bottom() is one less than
        // that.
        const bool sameLines = b.top() < a.top() + a.height() && a.top() < b.top() + b.height();
        // A label at 10 with a width of 100 and an edit at 60 on its line leave 60 - 10 = 50
        // units. A neighbour beyond the label's own end changes nothing, as the smaller width
        // wins.
        if (sameLines && b.left() > a.left()) width = std::min(width, b.left() - a.left());
    }
    return width;
}

// Finds one stretch for all widths and one for all heights, set by the control that is shortest of
// room. A text that needs 50 pixels where the template gives 40 asks for 1.25, and every control
// and the window grow by that, which keeps the template's proportions. The stretch lies between
// 1.0 and kMostStretch, so nothing shrinks, and beyond the upper limit a text may still be cut.
void TemplateLayout::fit(QWidget& window, int widthDu, int heightDu) {
    constexpr double kMostStretch = 2.0;
    // Widths first: a wrapped text needs fewer lines once it is wider.
    for (const bool across : {true, false}) {
        double stretch = 1.0;
        for (const Placed& p : placed_) {
            if (p.control.isNull() || p.units.width() == 0 || p.units.height() == 0) continue;
            const QSize need = textNeed(*p.control);
            // The room comes from the unstretched base units, so the result is the whole factor
            // and not one on top of an earlier stretch.
            const double room =
                across ? base_.x(textWidthUnits(p)) : base_.y(p.units.height());
            const int wanted = across ? need.width() : need.height();
            if (room > 0 && wanted > 0) stretch = std::max(stretch, wanted / room);
        }
        (across ? stretchX_ : stretchY_) = std::min(stretch, kMostStretch);
        // The new widths must be on the controls before the second pass, because textNeed() wraps
        // a label at the width it has at that moment.
        placeAgain();
    }
    window.setFixedSize(size(widthDu, heightDu));
}

// --- TemplateDialog -------------------------------------------------------

TemplateDialog::TemplateDialog(QWidget* parent, const QString& caption, int widthDu,
                               int heightDu, bool look3D)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      units_(dialogFont()),
      widthDu_(widthDu),
      heightDu_(heightDu),
      look3D_(look3D) {
    setWindowTitle(caption);
    setModal(true);
    // This must be the font that units_ was measured with, or the template units would not match
    // the size of the texts.
    setFont(dialogFont());
    // A first size only; fit() sets the final one when the dialog is first shown.
    setFixedSize(units_.size(widthDu, heightDu));
    applyDialogLook(*this, look3D);
}

// Boxes set from outside come first and are not owned. Otherwise the dialog makes its own at the
// first message, with itself as their parent, and keeps them for later ones.
platform::MessageBoxes& TemplateDialog::messageBoxes() {
    if (boxes_ != nullptr) return *boxes_;
    if (!ownBoxes_)
        ownBoxes_ = std::make_unique<platform::QtMessageBoxes>(res::kApplicationTitle, this);
    return *ownBoxes_;
}

void TemplateDialog::accept() {
    DataExchange dx(*this);
    // When a check fails the dialog stays open and exec() does not return. Cancel goes to reject()
    // and so never comes through here.
    if (!saveData(dx)) return;
    QDialog::accept();
}

bool TemplateDialog::saveData(DataExchange& dx) {
    (void)dx;
    return true;
}

// Receives the buttons other than OK and Cancel; the base class does nothing with them.
void TemplateDialog::buttonClicked(int id) { (void)id; }

// A control without a label of its own takes the text of the static added just before it and
// becomes its buddy, so that the static's mnemonic moves the focus to the control. Any control
// uses up the static, with or without a label, so the text cannot reach a later one. An id of 0
// leaves the object name unset.
void TemplateDialog::nameControl(QWidget* control, int id, const QString& label) {
    if (id != 0) control->setObjectName(QString::number(id));
    QString name = label;
    if (name.isEmpty() && lastStatic_ != nullptr) {
        name = lastStatic_->text();
        lastStatic_->setBuddy(control);
    }
    if (!name.isEmpty()) control->setAccessibleName(accessibleText(name));
    lastStatic_ = nullptr;
}

QLabel* TemplateDialog::addStatic(int id, const QString& text, int x, int y, int width,
                                  int height, Qt::Alignment alignment) {
    auto* label = new QLabel(text, this);
    if (id != 0) label->setObjectName(QString::number(id));
    // Plain text keeps Qt from reading a text with angle brackets as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    place(label, x, y, width, height);
    label->setAccessibleName(accessibleText(text));
    // Waits for the next nameControl(); of two statics in a row only the second can name a
    // control.
    lastStatic_ = label;
    return label;
}

QLineEdit* TemplateDialog::addEdit(int id, int x, int y, int width, int height,
                                   const QString& label, bool upperCase) {
    auto* edit = new QLineEdit(this);
    place(edit, x, y, width, height);
    nameControl(edit, id, label);
    if (upperCase) {
        // textEdited comes only from the user's typing and not from setText, so the setText below
        // does not call this handler again.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const QString upper = text.toUpper();
            if (upper == text) return;
            // setText moves the cursor to the end; without putting it back, a letter typed in the
            // middle would throw the user to the end of the line.
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        });
    }
    return edit;
}

QCheckBox* TemplateDialog::addCheck(int id, const QString& text, int x, int y, int width,
                                    int height, bool textLeft) {
    auto* box = new QCheckBox(text, this);
    place(box, x, y, width, height);
    // The reversed layout direction is what puts the box to the right of its text.
    if (textLeft) box->setLayoutDirection(Qt::RightToLeft);
    nameControl(box, id, text);
    return box;
}

QRadioButton* TemplateDialog::addRadio(int id, const QString& text, int x, int y, int width,
                                       int height, bool groupStart) {
    auto* button = new QRadioButton(text, this);
    place(button, x, y, width, height);
    // All the radio buttons have the dialog as their parent, and auto-exclusive siblings act as
    // one group. Only the QButtonGroup is to decide which buttons exclude each other.
    button->setAutoExclusive(false);
    nameControl(button, id, text);
    // The group stays current until a button with groupStart opens the next one, so the order of
    // the addRadio calls decides who belongs together. The very first button opens a group even
    // without the flag.
    if (groupStart || radioGroup_ == nullptr) {
        radioGroup_ = new QButtonGroup(this);
        radioGroup_->setExclusive(true);
        new RadioGroupKeys(radioGroup_);
    }
    radioGroup_->addButton(button);
    RadioGroupKeys* keys = radioGroupKeys(radioGroup_);
    button->installEventFilter(keys);
    connect(button, &QRadioButton::toggled, keys, [keys] { keys->updateTabStops(); });
    // Runs after addButton, so the new button is counted: of three unchecked buttons the first
    // stays the tab stop and the later ones get ClickFocus.
    keys->updateTabStops();
    return button;
}

QGroupBox* TemplateDialog::addGroupBox(int id, const QString& text, int x, int y, int width,
                                       int height) {
    auto* box = new QGroupBox(text, this);
    if (id != 0) box->setObjectName(QString::number(id));
    place(box, x, y, width, height);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(accessibleText(text));
    // The controls inside the frame are its siblings, not its children, so the box has to go to
    // the bottom of the stack or it would cover those added before it.
    box->lower();
    // A static added before the box must not name a control that follows the box.
    lastStatic_ = nullptr;
    return box;
}

QPushButton* TemplateDialog::addButton(int id, const QString& text, int x, int y, int width,
                                       int height, bool isDefault) {
    auto* button = new QPushButton(text, this);
    place(button, x, y, width, height);
    button->setDefault(isDefault);
    nameControl(button, id, text);
    connect(button, &QPushButton::clicked, this, [this, id] {
        if (id == kIdOk)
            accept();
        else if (id == kIdCancel)
            reject();
        else
            buttonClicked(id);
    });
    return button;
}

// Only the first show fits the layout and sets the focus. A derived class that fills its texts in
// showEvent must do so before calling this one, or they are not measured.
void TemplateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (focusedOnce_) return;
    focusedOnce_ = true;
    // The texts are all in by now: the dialog grows until they fit.
    units_.fit(*this, widthDu_, heightDu_);
    platform::keepKeyboardCues(*this);
    // The first tab stop in template order, as the old dialogs did.
    QWidget* first = nullptr;
    // The focus chain is a ring in the order the controls were created, so the walk ends when it
    // is back at the dialog.
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if (w->isWindow() || !isAncestorOf(w)) continue;
        // Radio buttons with ClickFocus lack the TabFocus bit and are passed over, so a group is
        // entered at its tab stop. isVisibleTo leaves out controls that are hidden within the
        // dialog.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            first = w;
            break;
        }
    }
    if (first == nullptr) return;
    first->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
    platform::keepKeyboardCues(*this);
}

}  // namespace plotter::dialogs
