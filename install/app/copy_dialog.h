#pragma once
// The copying dialog (template 104): the current source and target names and
// the percentage bar, with a Cancel button that asks the copy step to stop
// after the present file. The copy step's CCopyDlg drives it through the
// CopyDialogWindow interface.

#include <QDialog>
#include <QPointer>

#include <string_view>

#include "install/copy_step.h"

class QLabel;
class QWidget;
class CProgressBar;

class CopyDialog final : public install::CopyDialogWindow {
public:
    // owner is the background window the dialog belongs to and centres
    // itself over; it may be null.
    explicit CopyDialog(QWidget* owner);
    ~CopyDialog() override;
    CopyDialog(const CopyDialog&) = delete;
    CopyDialog& operator=(const CopyDialog&) = delete;

    void create(install::CCopyDlg& dialog) override;
    void destroy() override;
    void showFileNames(std::string_view source, std::string_view target) override;
    void setBarPosition(std::int16_t position) override;
    // Handles every waiting event, the Cancel button's among them.
    void pumpMessages() override;

    // The dialog while it exists, else null.
    QDialog* window() const { return dialog_; }

private:
    QWidget* owner_;
    QPointer<QDialog> dialog_;
    QLabel* source_ = nullptr;
    QLabel* target_ = nullptr;
    CProgressBar* bar_ = nullptr;
};
