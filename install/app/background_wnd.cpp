#include "install/app/background_wnd.h"

#include <QGuiApplication>
#include <QScreen>

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>

#include "install/install_app.h"
#include "platform/qt/qt_text.h"
#include "platform/ini_profile.h"

namespace {

constexpr std::string_view kSection = "Main Window";
constexpr int kMargin = 10;

QString fromAnsi(const std::string& text) { return platform::qTextFromAnsi(text); }

// A font height as the system's font mapper takes it: a positive height is
// the cell, a negative one the character height, 0 the default size. Qt's
// pixel size is the character height, which is the nearest match for both.
void setFontHeight(QFont& font, std::int16_t height) {
    if (height != 0) font.setPixelSize(height < 0 ? -static_cast<int>(height) : height);
}

QFont headingFont(std::int16_t height) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    setFontHeight(font, height);
    return font;
}

QFont footerFont(std::int16_t height) {
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    setFontHeight(font, height);
    return font;
}

QImage imageFrom(const install::DibBlock& block) {
    const std::optional<install::DibPixels> pixels = install::convertDib(block);
    if (!pixels) return {};
    QImage image(pixels->width, pixels->height, QImage::Format_RGB32);
    for (int y = 0; y < pixels->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels->width; ++x) line[x] = pixels->at(x, y);
    }
    return image;
}

// The script start-up read, without copying it, or the one beside the program.
std::shared_ptr<const platform::IniDocument> scriptOf(const install::CInstallApp& app) {
    if (app.script) return app.script;
    return std::make_shared<const platform::IniDocument>(install::loadScript(app.siblingPath("INF")));
}

}  // namespace

CBackgroundWnd::CBackgroundWnd(const install::CInstallApp& app)
    : CBackgroundWnd(*scriptOf(app), app.siblingPath("BMP")) {}

CBackgroundWnd::CBackgroundWnd(const std::string& scriptPath, const std::string& bitmapPath)
    : CBackgroundWnd(install::loadScript(scriptPath), bitmapPath) {}

CBackgroundWnd::CBackgroundWnd(const platform::IniDocument& script, const std::string& bitmapPath)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    readSettings(script);
    if (install::loadDib(bitmapPath, dibBlock_)) picture_ = imageFrom(dibBlock_);

    // The workspace colour is taken once, now; the palette's dark shade is
    // this desktop's counterpart of it.
    workspace_ = QApplication::palette().color(QPalette::Active, QPalette::Dark);
    if (!workspace_.isValid()) workspace_ = QColor(0x80, 0x80, 0x80);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, workspace_);
    setPalette(palette);
    setAutoFillBackground(true);

    setCursor(Qt::ArrowCursor);
    setWindowTitle(fromAnsi(windowTitle_));
    showAtOnce();
}

void CBackgroundWnd::readSettings(const platform::IniDocument& script) {
    // The installer's own reader: values cut as the script's other texts
    // are (never inside a character).
    windowTitle_ = install::scriptText(script, kSection, "WindowTitle", "Application Installation");
    headerText_ = install::scriptText(script, kSection, "HeaderText", "Application");
    titleFontSize_ = static_cast<std::int16_t>(install::scriptNumber(script, kSection, "TitleFontSize", 50));
    footerText_ = install::scriptText(script, kSection, "FooterText", "Copyright");
    footerFontSize_ = static_cast<std::int16_t>(install::scriptNumber(script, kSection, "FooterFontSize", 20));
}

void CBackgroundWnd::showAtOnce() {
    // Cover the screen even where no window manager honours the full-screen
    // request (a bare X server, a kiosk session).
    if (const QScreen* target = screen() != nullptr ? screen() : QGuiApplication::primaryScreen())
        setGeometry(target->geometry());
    showFullScreen();
    repaint();
}

QRect CBackgroundWnd::textArea() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QPoint CBackgroundWnd::pictureOrigin() const {
    const QRect area = textArea();
    // The area's bottom edge is the first row below it, as the rows of a
    // rectangle end one short of its bottom.
    const int bottom = area.top() + area.height();
    return {area.left(), bottom - picture_.height()};
}

void CBackgroundWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = textArea();

    // The picture first, so that long texts are drawn over it.
    if (!picture_.isNull()) painter.drawImage(pictureOrigin(), picture_);

    // Neither text is clipped to the area (a long footer runs out of it on
    // the left), and no '&' is taken as a mnemonic.
    painter.setPen(Qt::black);
    painter.setFont(headingFont(titleFontSize_));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                     fromAnsi(headerText_));
    painter.setFont(footerFont(footerFontSize_));
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip,
                     fromAnsi(footerText_));
}
