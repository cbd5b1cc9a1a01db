#pragma once
// The installer's dialogs: the three wizard steps, the space warning, the
// read-me and the closing messages. Each ends with the result code the flow
// tests: the wizard's buttons with their ids (Escape and the close box give
// Exit), the others with OK (1) or Cancel (2).

#include <QListWidget>
#include <QStyledItemDelegate>

#include <string>

#include "install/app/setup_dialog.h"
#include "install/install_flow.h"

class QLineEdit;
class QPlainTextEdit;

namespace install {

class CWelcomeDlg final : public CSetupDialog {
public:
    explicit CWelcomeDlg(QWidget* owner);
    void reject() override { done(IDC_EXIT); }
};

// Paints an option item: the chosen box, the description on the left and
// the size on the right.
class OptionItemDelegate final : public QStyledItemDelegate {
public:
    OptionItemDelegate(const OptionsPage& page, QObject* parent) : QStyledItemDelegate(parent), page_(page) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const OptionsPage& page_;
};

class COptionsDlg final : public CSetupDialog {
public:
    COptionsDlg(QWidget* owner, OptionsPage& page);
    void reject() override { done(IDC_EXIT); }

    QListWidget* list() const { return list_; }

private:
    void continuePressed();

    OptionsPage& page_;
    QListWidget* list_ = nullptr;
};

class CDestinationDlg final : public CSetupDialog {
public:
    CDestinationDlg(QWidget* owner, const std::string& path);
    void reject() override { done(IDC_EXIT); }

    // The edit text as exchanged by Continue or Back.
    const std::string& path() const { return path_; }

private:
    void exchangeAndEnd(int result);

    QLineEdit* edit_ = nullptr;
    std::string path_;
};

class CDiskSpaceDlg final : public CSetupDialog {
public:
    CDiskSpaceDlg(QWidget* owner, const std::string& needed, const std::string& available);
};

class CReadMeDlg final : public CSetupDialog {
public:
    // body as the flow reads it: CR LF line ends, Windows or UTF-8 text.
    CReadMeDlg(QWidget* owner, const std::string& title, const std::string& body);
    QPlainTextEdit* edit() const { return edit_; }

private:
    QPlainTextEdit* edit_ = nullptr;
};

class CFailedDlg final : public CSetupDialog {
public:
    explicit CFailedDlg(QWidget* owner);
};

class CSuccessDlg final : public CSetupDialog {
public:
    explicit CSuccessDlg(QWidget* owner);
};

class CRebootDlg final : public CSetupDialog {
public:
    explicit CRebootDlg(QWidget* owner);
};

class CRestartDlg final : public CSetupDialog {
public:
    explicit CRestartDlg(QWidget* owner);
};

}  // namespace install
