#include "plotter/dialogs/data_editor_dlg.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <functional>

#include "platform/qt/qt_text.h"
#include "plotter/chart/editor_lines.h"
#include "plotter/dialogs/record_count_dlg.h"
#include "plotter/dialogs/record_entry_dlg.h"

namespace plotter::dialogs {

// The list's lines, line i for record i, as a model for the list view. Only
// the rows on screen are ever turned into Qt text, so that filling it with
// 32,767 lines costs no more than making the lines.
class EditorListModel final : public QAbstractListModel, public EditorList {
public:
    // The view is kept because the selection lives in its selection model, not here. That
    // selection model exists once the view has been given this model, so selection and select may
    // be called only after setModel.
    EditorListModel(QListView& view, QObject* parent) : QAbstractListModel(parent), view_(view) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A valid parent is a line, and lines have no children; answering the full count there
        // would describe a tree.
        return parent.isValid() ? 0 : lines_.count();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= lines_.count()) return {};
        if (role == Qt::DisplayRole) return platform::qTextFromAnsi(lines_.line(index.row()));
        // A screen reader speaks the columns with blanks between them.
        if (role == Qt::AccessibleTextRole)
            return platform::qTextFromAnsi(lines_.line(index.row())).replace('\t', ' ').simplified();
        return {};
    }

    int count() const override { return lines_.count(); }
    std::string line(int index) const override { return lines_.line(index); }

    int setLines(std::vector<std::string> lines) override {
        // Each method that adds, removes or replaces all lines makes its change between a begin
        // and an end call. Without the pair the view would go on using row numbers that no longer
        // match the lines.
        beginResetModel();
        const int held = lines_.setLines(std::move(lines));
        endResetModel();
        // No line selected, and none made current behind the user's back
        // when the list gets the focus: the first Down selects line 0.
        view_.setCurrentIndex(QModelIndex());
        return held;
    }
    bool appendLine(std::string line) override {
        // Room is checked before the insertion is announced, since a row promised to the view must
        // then really appear.
        if (lines_.count() >= lines_.capacity()) return false;
        const int row = lines_.count();
        beginInsertRows(QModelIndex(), row, row);
        lines_.appendLine(std::move(line));
        endInsertRows();
        return true;
    }
    int insertLines(int index, const std::string& line, int copies) override {
        // The copies are cut to the room left: with room for 2 more lines, a request for 5 inserts
        // 2 and returns 2. A full list or a count of zero or less inserts nothing. An index equal
        // to the count is allowed and adds at the end.
        const int taken = std::min(copies, lines_.capacity() - lines_.count());
        if (index < 0 || index > lines_.count() || taken <= 0) return 0;
        beginInsertRows(QModelIndex(), index, index + taken - 1);
        lines_.insertLines(index, line, taken);
        endInsertRows();
        return taken;
    }
    void replaceLine(int index, std::string line) override {
        if (index < 0 || index >= lines_.count()) return;
        lines_.replaceLine(index, std::move(line));
        // The number of rows stays the same, so only this row is reported as changed, and the
        // selection is kept.
        const QModelIndex changed = this->index(index);
        emit dataChanged(changed, changed);
    }
    int removeLines(int index, int lines) override {
        if (index < 0 || index >= lines_.count() || lines <= 0) return 0;
        // The count is cut at the end of the list: from index 8 of 10 lines, a request for 5
        // removes 2. The last row in the announcement is inclusive, hence the minus 1.
        const int gone = std::min(lines, lines_.count() - index);
        beginRemoveRows(QModelIndex(), index, index + gone - 1);
        lines_.removeLines(index, gone);
        endRemoveRows();
        return gone;
    }

    int selection() const override {
        // The selected rows are asked for rather than the current index, because a line can be
        // current without being selected.
        const QModelIndexList selected = view_.selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.front().row();
    }
    void select(int index) override {
        // An index outside the list, such as -1, means no selection; the current index is left
        // where it was.
        if (index < 0 || index >= lines_.count()) {
            view_.selectionModel()->clearSelection();
            return;
        }
        const QModelIndex at = this->index(index);
        // Making the line current as well as selected lets the arrow keys continue from it.
        view_.selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        view_.scrollTo(at);
    }

private:
    QListView& view_;
    EditorLines lines_;
};

namespace {

// A list box of one column and one selection: Left and Right move the
// selection as Up and Down do, Ctrl with a click or Space selects a line
// rather than leaving none selected, and only the left button selects or
// (with a double-click) edits.
class EditorListView final : public QListView {
public:
    using QListView::QListView;

    // The keyboard's way to edit the selected line, beside the double
    // click: F2, the desktop's key for editing the item in focus (Enter
    // stays the default button's).
    std::function<void()> editKeyPressed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && editKeyPressed) {
            editKeyPressed();
            return;
        }
        QListView::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) QListView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) QListView::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) QListView::mouseDoubleClickEvent(event);
    }
    // No line is current until the first Down, and Qt marks only the
    // current line: the focus mark goes on the first line meanwhile, as a
    // list box's does, so that a keyboard user sees where the focus is.
    void paintEvent(QPaintEvent* event) override {
        QListView::paintEvent(event);
        if (!hasFocus() || currentIndex().isValid() || model() == nullptr) return;
        QStyleOptionFocusRect mark;
        mark.initFrom(this);
        mark.rect = model()->rowCount() > 0 ? visualRect(model()->index(0, 0))
                                            : viewport()->rect();
        mark.backgroundColor = palette().color(QPalette::Base);
        QPainter painter(viewport());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveLeft) action = MoveUp;
        if (action == MoveRight) action = MoveDown;
        return QListView::moveCursor(action, modifiers);
    }
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
        if (index.isValid() && (flags & QItemSelectionModel::Deselect))
            return QItemSelectionModel::ClearAndSelect;
        return flags;
    }
};

// Draws a line's tab-separated columns at the list's default tab stops,
// every 32 dialog units.
class TabStopDelegate final : public QStyledItemDelegate {
public:
    // The stops follow the layout, which may grow when the dialog opens.
    TabStopDelegate(const TemplateLayout& layout, QObject* parent)
        : QStyledItemDelegate(parent), layout_(layout) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        QPalette::ColorGroup group = QPalette::Disabled;
        if (item.state & QStyle::State_Enabled)
            group = (item.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
        const QPalette::ColorRole role =
            (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
        layout.setWrapMode(QTextOption::NoWrap);
        layout.setTabStopDistance(layout_.x(32));
        painter->save();
        painter->setPen(item.palette.color(group, role));
        painter->setFont(item.font);
        painter->drawText(QRectF(item.rect.adjusted(2, 0, 0, 0)), text, layout);
        painter->restore();
    }

private:
    const TemplateLayout& layout_;
};

}  // namespace

// The editor's messages go to the dialog's boxes at the time they are
// shown, so that a test may swap them after the list was filled.
class CDataEditorDlg::ForwardingBoxes final : public platform::MessageBoxes {
public:
    explicit ForwardingBoxes(CDataEditorDlg& dialog) : dialog_(dialog) {}
    int show(std::string_view text, std::string_view caption, unsigned style) override {
        return dialog_.messageBoxes().show(text, caption, style);
    }
    void beep(unsigned iconStyle) override { dialog_.messageBoxes().beep(iconStyle); }

private:
    CDataEditorDlg& dialog_;
};

// The two small dialogs, shown modally over the editor with its look.
class CDataEditorDlg::DialogPrompts final : public DataEditorPrompts {
public:
    explicit DialogPrompts(CDataEditorDlg& dialog) : dialog_(dialog) {}

    // The entry supplies the starting values and receives the result. It is assigned only after
    // acceptance, so cancelling leaves the caller's values as they were.
    bool recordEntry(EntryMode mode, RecordEntry& entry) override {
        CRecordEntryDlg entryDlg(&dialog_, static_cast<int>(mode), dialog_.look3D());
        entryDlg.setMessageBoxes(dialog_.testBoxes());
        entryDlg.date = entry.date;
        entryDlg.spots = entry.spots;
        entryDlg.flux = entry.flux;
        if (entryDlg.exec() != QDialog::Accepted) return false;
        entry = RecordEntry{entryDlg.date, entryDlg.spots, entryDlg.flux};
        return true;
    }

    bool recordCount(CountMode mode, int selectedIndex, std::string_view date,
                     int& count) override {
        // As with the record entry, count is both the number first shown and the answer, and it
        // stays unchanged on cancel. The index and date are only passed in.
        CRecordCountDlg countDlg(&dialog_, static_cast<int>(mode), dialog_.look3D());
        countDlg.setMessageBoxes(dialog_.testBoxes());
        countDlg.selectedIndex = selectedIndex;
        countDlg.date = std::string(date);
        countDlg.numberOfRecords = count;
        if (countDlg.exec() != QDialog::Accepted) return false;
        count = countDlg.numberOfRecords;
        return true;
    }

private:
    CDataEditorDlg& dialog_;
};

CDataEditorDlg::CDataEditorDlg(QWidget* parent, const DataEditorContext& context,
                               DataEditorPrompts* prompts)
    : TemplateDialog(parent, "Data File Editor", 147, 271, context.look3D),
      boxes_(std::make_unique<ForwardingBoxes>(*this)) {
    setObjectName(QString::number(kIdTemplate));

    addGroupBox(0, QString(), 5, 2, 137, 225);
    addStatic(0, "Date", 12, 10, 34, 8);
    addStatic(0, "Sun Spots", 64, 10, 36, 8);
    addStatic(0, "Solar Flux", 98, 10, 38, 8);

    auto* listView = new EditorListView(this);
    list_ = listView;
    place(list_, 9, 21, 129, 202);
    nameControl(list_, kIdList, "Date, Sun Spots, Solar Flux");
    list_->setFocusPolicy(Qt::StrongFocus);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setLayoutMode(QListView::SinglePass);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setItemDelegate(new TabStopDelegate(units(), list_));
    model_ = new EditorListModel(*list_, list_);
    list_->setModel(model_);

    addButton(kIdInsert, "Insert", 9, 233, 62, 14);
    addButton(kIdDelete, "Delete", 76, 233, 62, 14);
    addButton(kIdAdd, "Add", 9, 252, 62, 14);
    addButton(kIdDone, "Done", 76, 252, 62, 14, /*isDefault=*/true);

    const DataEditorContext forwarded{context.store,  context.settings, context.points,
                                      *boxes_,        context.cursor,   context.look3D};
    if (prompts == nullptr) {
        ownPrompts_ = std::make_unique<DialogPrompts>(*this);
        prompts = ownPrompts_.get();
    }
    editor_ = std::make_unique<DataEditor>(forwarded, *model_, *prompts);

    connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) editor_->editSelected();
    });
    listView->editKeyPressed = [this] { editor_->editSelected(); };
    editor_->fillList();
}

// Defined here because the nested helper classes are complete only in this file.
CDataEditorDlg::~CDataEditorDlg() = default;

EditorList& CDataEditorDlg::lines() { return *model_; }

void CDataEditorDlg::useMessageBoxes(platform::MessageBoxes* boxes) {
    // The boxes are remembered separately so that the entry and count dialogs, opened later, are
    // given them too.
    testBoxes_ = boxes;
    setMessageBoxes(boxes);
}

void CDataEditorDlg::buttonClicked(int id) {
    switch (id) {
        case kIdInsert: editor_->insert(); break;
        case kIdDelete: editor_->remove(); break;
        case kIdAdd: editor_->add(); break;
        // Done arrives here as well; it changes no record, so the editor is not called.
        default: break;
    }
}

bool QtDataEditorWindow::run(const DataEditorContext& context) {
    CDataEditorDlg dialog(owner_.data(), context);
    // Set before the dialog runs, so that messages raised by any command go to this window's
    // boxes.
    dialog.useMessageBoxes(boxes_);
    // Done, Escape and the close box all end it; only the flag counts.
    dialog.exec();
    return dialog.modified();
}

}  // namespace plotter::dialogs
