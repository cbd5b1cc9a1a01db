#pragma once
// CDataEditorDlg (template 106, "Data File Editor"): every record of the
// open file on one line of a list, with Insert, Delete, Add and Done. The
// logic is DataEditor's; this window gives it a list (a model/view list, so
// that a file of 32,767 days opens at once) and the two small dialogs.
//
// Keyboard: the list has the focus when the editor opens; the arrows,
// Page Up/Down, Home and End move the selection; a double click on a line
// edits it; Enter presses the default button, Done (the focused button
// when a button has the focus); Tab goes on to Insert, Delete, Add and
// Done; Space presses the focused button; Escape closes the editor, as Done
// and the close box do.
//
// QtDataEditorWindow is the Edit command's window: it runs the dialog
// modally over its owner and returns the modified flag.

#include <QPointer>
#include <memory>

#include "plotter/chart/data_editor.h"
#include "plotter/dialogs/template_dialog.h"

class QListView;

namespace plotter::dialogs {

class EditorListModel;

class CDataEditorDlg final : public TemplateDialog {
public:
    enum Ids {
        kIdTemplate = 106,
        kIdList = 115,
        kIdInsert = 124,
        kIdDelete = 125,
        kIdAdd = 114,
        kIdDone = kIdOk,
    };

    // Fills the list from context's store at once. The editor's messages
    // and the small dialogs' validation messages go to the dialog's own
    // boxes (see useMessageBoxes). prompts: the two small dialogs; null
    // shows the real CRecordEntryDlg and CRecordCountDlg over this one.
    CDataEditorDlg(QWidget* parent, const DataEditorContext& context,
                   DataEditorPrompts* prompts = nullptr);
    ~CDataEditorDlg() override;

    // Sends every message of the editor and of its small dialogs to boxes
    // (not owned); null goes back to real boxes.
    void useMessageBoxes(platform::MessageBoxes* boxes);
    platform::MessageBoxes* testBoxes() const { return testBoxes_; }

    DataEditor& editor() { return *editor_; }
    bool modified() const { return editor_->modified(); }
    QListView* list() const { return list_; }
    EditorList& lines();

protected:
    void buttonClicked(int id) override;

private:
    class ForwardingBoxes;
    class DialogPrompts;

    QListView* list_;
    EditorListModel* model_;
    std::unique_ptr<ForwardingBoxes> boxes_;
    std::unique_ptr<DialogPrompts> ownPrompts_;
    std::unique_ptr<DataEditor> editor_;
    platform::MessageBoxes* testBoxes_ = nullptr;
};

class QtDataEditorWindow final : public DataEditorWindow {
public:
    // The window the editor is shown over; may be null.
    void setOwner(QWidget* owner) { owner_ = owner; }
    // Where the editor's and its small dialogs' messages go; null (the
    // default) shows them in boxes owned by the dialogs. Not owned.
    void setMessageBoxes(platform::MessageBoxes* boxes) { boxes_ = boxes; }
    bool run(const DataEditorContext& context) override;

private:
    QPointer<QWidget> owner_;
    platform::MessageBoxes* boxes_ = nullptr;
};

}  // namespace plotter::dialogs
