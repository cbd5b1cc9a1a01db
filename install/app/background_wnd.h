#pragma once
// The installer's full-screen background window: the script's heading at the
// top left, its footer at the bottom right and the companion picture at the
// bottom left, on the application-workspace colour. It is the owner of every
// dialog and message box of the run.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

#include "install/dib.h"

namespace install {
class CInstallApp;
}
namespace platform {
class IniDocument;
}

class CBackgroundWnd : public QWidget {
public:
    // Reads [Main Window] from the app's script (the one beside the program
    // when the app has read none), loads the picture beside it and shows the
    // window full screen, painted.
    explicit CBackgroundWnd(const install::CInstallApp& app);
    // The same from a given script and picture file.
    CBackgroundWnd(const std::string& scriptPath, const std::string& bitmapPath);
    CBackgroundWnd(const platform::IniDocument& script, const std::string& bitmapPath);

    const std::string& windowTitleText() const { return windowTitle_; }
    const std::string& headerText() const { return headerText_; }
    std::int16_t titleFontSize() const { return titleFontSize_; }
    const std::string& footerText() const { return footerText_; }
    std::int16_t footerFontSize() const { return footerFontSize_; }
    bool hasPicture() const { return !dibBlock_.empty(); }
    const install::DibBlock& dibBlock() const { return dibBlock_; }

    // The area the texts are laid out in: the client area shrunk by 10.
    QRect textArea() const;
    // Where the picture's top-left corner goes: its bottom-left corner sits
    // on the bottom-left corner of the text area.
    QPoint pictureOrigin() const;

    // The background colour, taken once when the window was made.
    QColor workspaceColour() const { return workspace_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void readSettings(const platform::IniDocument& script);
    void showAtOnce();

    std::string windowTitle_;
    std::string headerText_;
    std::int16_t titleFontSize_ = 50;
    std::string footerText_;
    std::int16_t footerFontSize_ = 20;
    install::DibBlock dibBlock_;
    QImage picture_;  // the converted picture, null when it cannot be shown
    QColor workspace_;
};
