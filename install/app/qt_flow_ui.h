#pragma once
// The flow's dialogs as real windows: the background window owns every
// dialog and message box; each dialog runs modally and gives its result.

#include <QDialog>  // copy_dialog.h keeps a QPointer<QDialog>, which needs the whole class

#include <memory>

#include "install/app/copy_dialog.h"
#include "install/install_flow.h"
#include "platform/message_box.h"

class CBackgroundWnd;
class QWidget;

namespace install {

// Message boxes over the active modal dialog, else the background window.
class QtMessageBoxes final : public platform::MessageBoxes {
public:
    explicit QtMessageBoxes(std::string applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}
    // The window that boxes belong to when no dialog is open.
    void setOwner(QWidget* owner) { owner_ = owner; }

    int show(std::string_view text, std::string_view caption, unsigned style) override;
    void beep(unsigned iconStyle) override;

private:
    std::string applicationTitle_;
    QWidget* owner_ = nullptr;
};

class QtFlowUi final : public FlowUi {
public:
    explicit QtFlowUi(QtMessageBoxes& boxes);
    ~QtFlowUi() override;

    void createBackground(const CInstallApp& app) override;
    void destroyBackground() override;
    int welcome() override;
    int options(OptionsPage& page) override;
    DestinationAnswer destination(const std::string& path) override;
    int diskSpace(const std::string& needed, const std::string& available) override;
    void readMe(const std::string& title, const std::string& body) override;
    void failed() override;
    void success() override;
    int restartWindows() override;
    int rebootSystem() override;
    CopyDialogWindow& copyWindow() override;

    QWidget* background() const;

private:
    QtMessageBoxes& boxes_;
    std::unique_ptr<CBackgroundWnd> background_;
    std::unique_ptr<CopyDialog> copyDialog_;
};

}  // namespace install
