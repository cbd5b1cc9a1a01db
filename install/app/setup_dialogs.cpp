#include "install/app/setup_dialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <tuple>

#include "platform/qt/qt_text.h"
#include "platform/message_box.h"

namespace install {

namespace {
QString fromScriptText(const std::string& text) { return platform::qTextFromAnsi(text); }

// The read-me's text box: read-only, and yet Ctrl+Home and Ctrl+End go to
// the start and the end of the text, as in any text box; the read-only
// widget alone scrolls only for Home and End without Ctrl.
class ReadMeEdit final : public QPlainTextEdit {
public:
    explicit ReadMeEdit(QWidget* parent) : QPlainTextEdit(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() == Qt::ControlModifier &&
            (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
            const bool start = event->key() == Qt::Key_Home;
            moveCursor(start ? QTextCursor::Start : QTextCursor::End);
            verticalScrollBar()->triggerAction(start ? QAbstractSlider::SliderToMinimum
                                                     : QAbstractSlider::SliderToMaximum);
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};
}  // namespace

CWelcomeDlg::CWelcomeDlg(QWidget* owner) : CSetupDialog(owner, QStringLiteral("Setup"), 151, 108) {
    addIcon(10, 10);
    addStatic(115, QStringLiteral("The setup program will setup the application and its associated files."),
              35, 10, 105, 25);
    addStatic(116,
              QStringLiteral("Select Continue to move through the setup process. Select Back to review or "
                             "change responses. Select Exit to end the installation process."),
              10, 40, 130, 35);
    // Continue is added before Exit although it stands to its right: Qt's tab order follows the
    // order of creation, and Enter presses Continue as the default button.
    addButton(IDC_CONTINUE, QStringLiteral("&Continue"), 83, 87, 40, 15, true);
    addButton(IDC_EXIT, QStringLiteral("&Exit"), 27, 87, 40, 15, false);
}

// ---------------------------------------------------------------------------

void OptionItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QRect r = option.rect;
    const QPalette& palette = option.palette;
    painter->save();
    // The base class's paint is not called, so a selected row gets no highlight colour; the filled
    // box alone shows the choice.
    painter->fillRect(r, palette.color(QPalette::Base));

    const int row = index.row();
    // An invalid index has row -1, which must be ruled out before the cast turns it into a huge
    // number.
    if (row >= 0 && static_cast<std::size_t>(row) < page_.items().size()) {
        const SetupSection& section = *page_.items()[static_cast<std::size_t>(row)];
        // The right and bottom edges passed here lie one past the last pixel. For left 0 and width
        // 200 that is 200, while QRect::right() would give 199.
        const OptionItemLayout layout = optionItemLayout(r.left(), r.top(), r.left() + r.width(),
                                                         r.top() + r.height());
        const QRect box(layout.boxLeft, layout.boxTop, layout.boxRight - layout.boxLeft,
                        layout.boxBottom - layout.boxTop);
        const QColor frame = palette.color(QPalette::WindowText);
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(box, frame);
        } else {
            painter->setPen(frame);
            painter->setBrush(Qt::NoBrush);
            // A one-pixel pen draws one column and row beyond the rectangle's size. Shrinking a
            // box 10 wide to 9 makes the outline cover 10 pixels, the same as the filled box.
            painter->drawRect(box.adjusted(0, 0, -1, -1));
        }
        const QRect text(layout.textLeft, r.top(), r.left() + r.width() - layout.textLeft, r.height());
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          fromScriptText(section.description));
        // Uses the same rectangle as the description, aligned to the other side, so the sizes line
        // up at the right edge of the list.
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(OptionsPage::sizeText(section)));
    }
    if (option.state & QStyle::State_HasFocus) {
        // A dotted one-pixel frame around the whole item, drawn here rather
        // than by the style, which may leave it out (some styles show the
        // focus only after a key has moved it).
        QPen dotted(palette.color(QPalette::Text), 1, Qt::DotLine);
        // A cosmetic pen stays one pixel wide whatever scale the painter has.
        dotted.setCosmetic(true);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize OptionItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // One line of text plus two pixels: a font height of 13 gives rows of 15. The height depends
    // on the font alone, not on the row, which is what setUniformItemSizes in COptionsDlg relies
    // on.
    return QSize(option.rect.width(), option.fontMetrics.height() + 2);
}

COptionsDlg::COptionsDlg(QWidget* owner, OptionsPage& page)
    : CSetupDialog(owner, QStringLiteral("Option Selection"), 177, 148), page_(page) {
    addIcon(10, 10);
    addStatic(115, QStringLiteral("Select the application options you want to install."), 35, 10, 110, 25);
    addStatic(116, QStringLiteral("Options:"), 10, 40, 30, 8);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("114"));
    list_->setGeometry(units().rect(10, 50, 155, 70));
    // A plain click switches one row on or off and leaves the others as they are, with no modifier
    // key needed.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    // The view does not take ownership of its delegate; making list_ the parent is what deletes
    // it.
    list_->setItemDelegate(new OptionItemDelegate(page_, list_));
    // Rows are added in the page's order, so list row n is page item n. The delegate and
    // continuePressed both depend on this, so the list must not be sorted or filtered.
    for (std::size_t row = 0; row < page_.items().size(); ++row) {
        auto* item = new QListWidgetItem(list_);
        // The text is for accessibility only; the delegate draws the item.
        item->setData(Qt::AccessibleTextRole, fromScriptText(page_.items()[row]->description));
        // The selection belongs to the list, so this works only once the item is in it, which
        // constructing it with list_ has done.
        item->setSelected(page_.initiallySelected(row));
    }
    if (list_->count() > 0) list_->scrollToItem(list_->item(0), QAbstractItemView::PositionAtTop);

    QPushButton* next = addButton(IDC_CONTINUE, QStringLiteral("&Continue"), 96, 127, 40, 15, true);
    // addButton has already connected the click to done(IDC_CONTINUE). Left in place, that would
    // close the dialog even when the page refuses the selection.
    disconnect(next, &QPushButton::clicked, nullptr, nullptr);
    connect(next, &QPushButton::clicked, this, [this] { continuePressed(); });
    addButton(IDC_EXIT, QStringLiteral("&Exit"), 40, 127, 40, 15, false);
}

// Collects the selected rows in ascending order, possibly none, and lets the page judge them. If
// accept returns false the dialog stays open with the selection unchanged, so the user can correct
// it.
void COptionsDlg::continuePressed() {
    std::vector<std::size_t> rows;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) rows.push_back(static_cast<std::size_t>(row));
    if (page_.accept(rows)) done(IDC_CONTINUE);
}

// ---------------------------------------------------------------------------

CDestinationDlg::CDestinationDlg(QWidget* owner, const std::string& path)
    : CSetupDialog(owner, QStringLiteral("Destination Path"), 171, 83), path_(path) {
    addIcon(10, 10);
    addStatic(115,
              QStringLiteral("The setup program will setup the application and its associated files in "
                             "the following directory."),
              35, 10, 125, 25);
    addStatic(0, QStringLiteral("Path:"), 11, 42, 20, 8);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("101"));
    edit_->setGeometry(units().rect(35, 40, 125, 12));
    // Set before the text, so a longer starting path is cut to the limit in the field. path_ keeps
    // the whole path until Continue or Back replaces it.
    edit_->setMaxLength(kDestinationMaxChars);
    edit_->setText(QString::fromStdString(path));

    // Continue and Back both keep what was typed, so their plain connection from addButton is
    // replaced by exchangeAndEnd. Exit keeps the plain one and leaves path_ as it was.
    for (auto [id, text, x] : {std::tuple{IDC_CONTINUE, "&Continue", 117}, std::tuple{IDC_BACK, "&Back", 65}}) {
        QPushButton* button = addButton(id, QString::fromLatin1(text), x, 62, 40, 15, id == IDC_CONTINUE);
        disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        // A structured binding cannot be captured by name before C++20, so its value is copied
        // into code.
        connect(button, &QPushButton::clicked, this, [this, code = id] { exchangeAndEnd(code); });
    }
    addButton(IDC_EXIT, QStringLiteral("&Exit"), 13, 62, 40, 15, false);
    // The user can type at once, and Enter in the field presses Continue, the default button.
    edit_->setFocus();
}

// The text is stored before done(), because the caller reads path() as soon as exec() returns.
// Escape and the close box go through reject() and skip this step.
void CDestinationDlg::exchangeAndEnd(int result) {
    path_ = edit_->text().toStdString();
    done(result);
}

// ---------------------------------------------------------------------------

CDiskSpaceDlg::CDiskSpaceDlg(QWidget* owner, const std::string& needed, const std::string& available)
    : CSetupDialog(owner, QStringLiteral("Insufficient Disk Space"), 186, 173) {
    addStatic(115,
              QStringLiteral("Setup has determined that you may not have enough disk space to accomodate "
                             "the application."),
              10, 10, 165, 20);
    addStatic(116,
              QStringLiteral("Please remove some option selections or change your destination path."), 10,
              35, 165, 20);
    addStatic(0,
              QStringLiteral("Select Ignore to continue with the installation, select Fix to change setup "
                             "information."),
              10, 60, 165, 20);
    auto* group = new QGroupBox(QStringLiteral("Size Information"), this);
    group->setGeometry(units().rect(10, 95, 165, 45));
    // The labels inside the frame are its siblings, not its children, so that their places still
    // count from the dialog's corner. Lowering the frame keeps it beneath them.
    group->lower();
    addStatic(0, QStringLiteral("Space Needed:"), 20, 110, 55, 8);
    // Both amounts end at x 160 (85 + 75), inside the frame's right edge at 175, so their last
    // digits line up.
    addStatic(123, QString::fromStdString(needed), 85, 110, 75, 8, Qt::AlignRight | Qt::AlignTop);
    addStatic(0, QStringLiteral("Space Available:"), 20, 125, 60, 8);
    addStatic(124, QString::fromStdString(available), 85, 125, 75, 8, Qt::AlignRight | Qt::AlignTop);
    // Fix carries the Cancel code, so Escape and the close box mean the same as Fix, and as the
    // default button it also takes Enter. Going on despite the warning takes a deliberate Ignore.
    addButton(platform::IDCANCEL, QStringLiteral("Fix"), 45, 152, 40, 15, true);
    addButton(platform::IDOK, QStringLiteral("Ignore"), 101, 152, 40, 15, false);
}

// ---------------------------------------------------------------------------

CReadMeDlg::CReadMeDlg(QWidget* owner, const std::string& title, const std::string& body)
    : CSetupDialog(owner, fromScriptText(title), 221, 168) {
    edit_ = new ReadMeEdit(this);
    edit_->setObjectName(QStringLiteral("122"));
    edit_->setGeometry(units().rect(10, 10, 200, 129));
    edit_->setReadOnly(true);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The widget breaks lines at LF alone; a CR left in would show as a glyph.
    QString text = fromScriptText(body);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(text);
    addButton(platform::IDOK, QStringLiteral("OK"), 90, 147, 40, 15, true);
}

// A notice with nothing to decide: QtFlowUi::failed ignores the result code.
CFailedDlg::CFailedDlg(QWidget* owner) : CSetupDialog(owner, QStringLiteral("Setup Failed"), 157, 83) {
    addIcon(10, 10);
    addStatic(115, QStringLiteral("The setup process is incomplete."), 35, 15, 110, 10);
    addStatic(0,
              QStringLiteral("You should run the setup program in its entirety again to complete the "
                             "process."),
              10, 35, 135, 18);
    addButton(platform::IDOK, QStringLiteral("OK"), 58, 62, 40, 15, true);
}

CSuccessDlg::CSuccessDlg(QWidget* owner) : CSetupDialog(owner, QStringLiteral("Setup Success"), 161, 58) {
    addIcon(10, 10);
    addStatic(115, QStringLiteral("The setup process was successful!"), 35, 15, 115, 10);
    addButton(platform::IDOK, QStringLiteral("OK"), 60, 37, 40, 15, true);
}

// OK means reboot and Cancel means carry on, so Escape and the close box never ask for a reboot,
// while Enter does. The two buttons are centred as a pair: 9 units are left before the first and 9
// after the second, which ends at 157 of 166.
CRebootDlg::CRebootDlg(QWidget* owner) : CSetupDialog(owner, QStringLiteral("Reboot System"), 166, 73) {
    addIcon(10, 10);
    addStatic(0,
              QStringLiteral("You need to reboot your system so that all installed options take effect."),
              35, 10, 120, 20);
    addStatic(0, QStringLiteral("Reboot system now?"), 10, 35, 145, 10, Qt::AlignHCenter | Qt::AlignTop);
    addButton(platform::IDOK, QStringLiteral("Reboot System"), 9, 52, 70, 15, true);
    addButton(platform::IDCANCEL, QStringLiteral("Continue"), 87, 52, 70, 15, false);
}

// Same layout and codes as CRebootDlg, so the code alone does not tell which question was
// answered; the caller knows that from the method it called, restartWindows or rebootSystem.
CRestartDlg::CRestartDlg(QWidget* owner) : CSetupDialog(owner, QStringLiteral("Restart Windows"), 166, 73) {
    addIcon(10, 10);
    addStatic(0,
              QStringLiteral("You need to restart Windows so that all installed options take effect."),
              35, 10, 120, 20);
    addStatic(0, QStringLiteral("Restart Windows now?"), 10, 35, 145, 8, Qt::AlignHCenter | Qt::AlignTop);
    addButton(platform::IDOK, QStringLiteral("Restart Windows"), 9, 52, 70, 15, true);
    addButton(platform::IDCANCEL, QStringLiteral("Continue"), 87, 52, 70, 15, false);
}

}  // namespace install
