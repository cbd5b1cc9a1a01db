#pragma once
// What every plotter dialog shares: a fixed client size and control places
// in dialog units of the desktop's dialog font (a larger font makes larger
// dialogs), the 3D or the flat look, the focus mark on the focused control
// from the start, and
// the keyboard of the old system's dialogs: the first tab stop has the focus
// when the dialog opens (an edit with its text selected), Tab follows the
// order in which the controls were added, Enter presses the default button,
// Escape and the close box cancel.
//
// A dialog copies its values out of the controls only on OK, through
// saveData() and a DataExchange, which shows the standard validation
// messages and keeps the dialog open on a failure. Controls are named by
// their template ids (objectName), so tests and accessibility tools find
// them; each gets an accessible name from its text or from the static text
// added just before it (its label).

#include <QDialog>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/qt/dialog_units.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace plotter::dialogs {

// The dialog button ids of the old system.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The look of a dialog. The 3D look is a palette of its own, whatever the
// desktop's: a light grey face (RGB 192, 192, 192), white fields, black
// text. The flat look takes the desktop's palette whole, with the face in
// its window (base) colour and the text in the colour drawn on that, so it
// reads as well under a dark palette as under a light one.
QPalette dialogPalette(bool look3D);
void applyDialogLook(QWidget& widget, bool look3D);

// The font dialogs are laid out in: the desktop's font for dialogs.
QFont dialogFont();


// A label's text as a screen reader should speak it: mnemonic '&' removed
// ("&&" kept as one '&'), line breaks as blanks.
QString accessibleText(const QString& label);

// Dialog units of a font, stretched where the font's texts need more room
// than the template gives them: a dialog grows evenly (so nothing moves
// onto anything else) until every text fits its control.
class TemplateLayout {
public:
    explicit TemplateLayout(const QFont& font) : base_(font) {}

    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;
    int x(int units) const;
    int y(int units) const;

    // Puts control at a template place and keeps it for fit(). A width or
    // height of 0 keeps the control's own (a picture's).
    void place(QWidget* control, int x, int y, int width, int height);
    // Stretches the units until every placed control's text fits (up to
    // twice the size), places the controls again and gives window the
    // client size widthDu x heightDu.
    void fit(QWidget& window, int widthDu, int heightDu);

private:
    struct Placed {
        QPointer<QWidget> control;
        QRect units;
    };
    void placeAgain();
    int textWidthUnits(const Placed& label) const;

    platform::DialogUnits base_;
    double stretchX_ = 1.0;
    double stretchY_ = 1.0;
    std::vector<Placed> placed_;
};

class TemplateDialog;

// Copies control values into members with the standard checks. Every call
// returns false after a failed check, having shown the message (caption the
// program's title, exclamation icon) and put the focus on the control with
// its text selected; the first failure ends the exchange, as it did there.
class DataExchange {
public:
    explicit DataExchange(TemplateDialog& dialog) : dialog_(dialog) {}

    // Text that is a whole number, blanks around it allowed; else "Please
    // enter an integer.".
    bool integer(QLineEdit* edit, int& value);
    // The same within lo..hi; else "Please enter an integer between %1 and %2.".
    bool integer(QLineEdit* edit, int& value, int lo, int hi);
    // A decimal number (a point, whatever the locale) within lo..hi; else
    // "Please enter a number." or "Please enter a number between %1 and %2.".
    bool number(QLineEdit* edit, double& value, double lo, double hi);
    // At most maxChars characters; else "Please enter no more than %1 characters.".
    bool text(QLineEdit* edit, std::string& value, int maxChars);
    // A check box as 0 or 1.
    bool check(QCheckBox* box, int& value);
    // The index of the checked button of a group, -1 when none is checked.
    bool radioGroup(const std::vector<QRadioButton*>& group, int& index);

    // Shows a message of the dialog's own (the same box as a failed check)
    // and puts the focus on control; always false, for "return dx.fail(...)".
    bool fail(QWidget* control, const std::string& message);

private:
    TemplateDialog& dialog_;
};

// Puts values into controls (the loading direction).
void setInteger(QLineEdit* edit, int value);
// value in fixed notation with that many decimals ("%.1lf" is 1), in the C locale.
void setNumber(QLineEdit* edit, double value, int decimals);
// The text, and the edit's limit of maxChars characters (0: no limit).
void setText(QLineEdit* edit, const std::string& value, int maxChars = 0);
void setCheck(QCheckBox* box, int value);
// Checks the button at index; an index outside the group checks none.
void setRadioGroup(const std::vector<QRadioButton*>& group, int index);

class TemplateDialog : public QDialog {
public:
    // caption and the client size in dialog units; look3D gives the 3D look.
    TemplateDialog(QWidget* parent, const QString& caption, int widthDu, int heightDu,
                   bool look3D);

    // Where validation messages go; the default shows real boxes owned by
    // this dialog. Tests pass scripted boxes. Not owned.
    void setMessageBoxes(platform::MessageBoxes* boxes) { boxes_ = boxes; }
    platform::MessageBoxes& messageBoxes();

    const TemplateLayout& units() const { return units_; }
    bool look3D() const { return look3D_; }

    // OK: saveData() first; the dialog ends only when it succeeds.
    void accept() override;

protected:
    // Controls at template places, in tab order; id 0 leaves one unnamed.
    QLabel* addStatic(int id, const QString& text, int x, int y, int width, int height,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    // label: the accessible name; empty takes the static added just before.
    // upperCase turns letters into capitals as they are typed.
    QLineEdit* addEdit(int id, int x, int y, int width, int height, const QString& label = {},
                       bool upperCase = false);
    // textLeft puts the text to the left of the box.
    QCheckBox* addCheck(int id, const QString& text, int x, int y, int width, int height,
                        bool textLeft = false);
    // groupStart begins a new exclusive group (and tab group); the buttons
    // after it join that group. Arrow keys move within a group.
    QRadioButton* addRadio(int id, const QString& text, int x, int y, int width, int height,
                           bool groupStart);
    // A titled frame drawn behind the controls; it takes no focus.
    QGroupBox* addGroupBox(int id, const QString& text, int x, int y, int width, int height);
    // Id 1 validates and accepts, id 2 cancels, any other calls buttonClicked(id).
    QPushButton* addButton(int id, const QString& text, int x, int y, int width, int height,
                           bool isDefault = false);

    // Copies the controls into the dialog's members; false keeps it open.
    virtual bool saveData(DataExchange& dx);
    // A push button other than OK and Cancel.
    virtual void buttonClicked(int id);

    QRect dialogRect(int x, int y, int width, int height) const {
        return units_.rect(x, y, width, height);
    }
    // Puts a control of the dialog's own at a template place; it moves and
    // grows with the others when the texts need more room.
    void place(QWidget* control, int x, int y, int width, int height) {
        units_.place(control, x, y, width, height);
    }
    // Names a control and gives it its accessible name (label, or the last static's text).
    void nameControl(QWidget* control, int id, const QString& label);

    void showEvent(QShowEvent* event) override;

private:
    TemplateLayout units_;
    int widthDu_;
    int heightDu_;
    bool look3D_;
    QLabel* lastStatic_ = nullptr;
    QButtonGroup* radioGroup_ = nullptr;
    platform::MessageBoxes* boxes_ = nullptr;
    std::unique_ptr<platform::MessageBoxes> ownBoxes_;
    bool focusedOnce_ = false;
};

}  // namespace plotter::dialogs
