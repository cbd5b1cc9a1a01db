#pragma once
// The flow's dialogs as real windows: the background window owns every
// dialog and message box; each dialog runs modally and gives its result.

#include <QDialog>  // copy_dialog.h keeps a QPointer<QDialog>, which needs the whole class

#include <memory>

#include "install/app/copy_dialog.h"
#include "install/install_flow.h"
#include "platform/qt/qt_message_boxes.h"

class CBackgroundWnd;
class QWidget;

namespace install {

class QtFlowUi final : public FlowUi {
public:
    explicit QtFlowUi(platform::QtMessageBoxes& boxes);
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
    platform::QtMessageBoxes& boxes_;
    std::unique_ptr<CBackgroundWnd> background_;
    std::unique_ptr<CopyDialog> copyDialog_;
};

}  // namespace install
