/*
 * Checks a full-screen background window from two sides: its accessors show what it took from the
 * script, and a rendered image shows where the texts and the picture landed. The fixture writes
 * the script and the picture into a temporary folder and returns their paths, which go to the
 * window's constructor in that order. For the drawing tests, boundsOf finds the rectangle around
 * the pixels that a predicate accepts, isPicture for the bitmap and isDark for the texts. Several
 * tests blank one text or search only half of the image, so that a rectangle belongs to a single
 * text.
 */
#include "install/app/background_wnd.h"

#include <gtest/gtest.h>

#include <string>

#include "install/install_app.h"
#include "tests/install_window/bmp_builder.h"
#include "tests/install_window/image_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using install::testing::boundsOf;
using install::testing::isDark;
using install::testing::renderOf;

// The top byte is the alpha of an opaque pixel. isPicture compares all 32 bits, so a picture that
// was blended or smoothly scaled when drawn would not be found in full.
constexpr QRgb kPictureColour = 0xFF00C000;

bool isPicture(QRgb pixel) { return pixel == kPictureColour; }

class BackgroundWndTest : public ::testing::Test {
protected:
    // Adds the section line, so a test lists only its keys. The file name is the same for each
    // call, so a second script in one test takes the place of the first.
    std::string script(const std::string& mainWindow) {
        testsupport::writeText(dir.file("setup.inf"), "[Main Window]\r\n" + mainWindow);
        return dir.file("setup.inf");
    }
    // The mask removes the alpha byte, as solidBmp takes its colour as 0xRRGGBB.
    std::string picture(int width, int height) {
        testsupport::writeText(dir.file("setup.bmp"),
                               install::testing::solidBmp(width, height, kPictureColour & 0xFFFFFF));
        return dir.file("setup.bmp");
    }
    std::string noFile() const { return dir.file("missing"); }

    testsupport::TempDir dir;
};

TEST_F(BackgroundWndTest, MissingScriptGivesTheDefaults) {
    CBackgroundWnd window(noFile(), noFile());
    EXPECT_EQ(window.windowTitleText(), "Application Installation");
    EXPECT_EQ(window.headerText(), "Application");
    EXPECT_EQ(window.titleFontSize(), 50);
    EXPECT_EQ(window.footerText(), "Copyright");
    EXPECT_EQ(window.footerFontSize(), 20);
    EXPECT_FALSE(window.hasPicture());
}

// "36px" is read as 36, up to the first character that is no digit, and the ampersand stays single
// in the stored heading.
TEST_F(BackgroundWndTest, ReadsTheFiveKeys) {
    CBackgroundWnd window(script("WindowTitle=Plot Setup\r\nHeaderText=Solar & Plot\r\n"
                                 "TitleFontSize=36px\r\nFooterText=(c) Us\r\nFooterFontSize=12\r\n"),
                          noFile());
    EXPECT_EQ(window.windowTitleText(), "Plot Setup");
    EXPECT_EQ(window.windowTitle().toStdString(), "Plot Setup");
    EXPECT_EQ(window.headerText(), "Solar & Plot");
    EXPECT_EQ(window.titleFontSize(), 36);
    EXPECT_EQ(window.footerText(), "(c) Us");
    EXPECT_EQ(window.footerFontSize(), 12);
}

TEST_F(BackgroundWndTest, TextsAreCutTo255Characters) {
    const std::string longText(300, 'x');
    CBackgroundWnd window(script("HeaderText=" + longText + "\r\nFooterText=" + longText + "\r\n"),
                          noFile());
    EXPECT_EQ(window.headerText(), longText.substr(0, 255));
    EXPECT_EQ(window.footerText(), longText.substr(0, 255));
}

// The heading has 60 * 5 = 300 characters in 420 bytes. The 255 that are kept are exactly 51
// words, or 357 bytes, while a cut at 255 bytes would stop after 36 words and a few letters.
TEST_F(BackgroundWndTest, AUnicodeHeadingIsCutAfterItsCharactersAndShownAsUnicode) {
    std::string heading;
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one.
    for (int i = 0; i < 60; ++i) heading += "Gr\xC3\xB6\xC3\x9F" "e";  // 5 characters, 7 bytes
    CBackgroundWnd window(script("HeaderText=" + heading + "\r\nWindowTitle=" + heading + "\r\n"), noFile());
    // left() counts UTF-16 units, which equals characters here since each of these letters takes
    // one unit.
    const QString expected = QString::fromUtf8(heading).left(255);
    EXPECT_EQ(QString::fromUtf8(window.headerText()), expected);
    EXPECT_EQ(window.windowTitle(), expected);  // not read as Windows text
}

// 70000 - 65536 = 4464 is what stays of the title size. The negative size is kept as it is and not
// replaced by the default.
TEST_F(BackgroundWndTest, FontSizesAreSigned16Bit) {
    CBackgroundWnd window(script("TitleFontSize=70000\r\nFooterFontSize=-8\r\n"), noFile());
    EXPECT_EQ(window.titleFontSize(), static_cast<std::int16_t>(70000));
    EXPECT_EQ(window.footerFontSize(), -8);
}

TEST_F(BackgroundWndTest, TakesItsFilesFromBesideTheProgram) {
    install::CInstallApp app;
    app.programPath = dir.file("setup");
    // The returned paths are not needed: the files are named setup.inf and setup.bmp, and the
    // window derives both names from the program path "setup".
    script("HeaderText=Beside\r\n");
    picture(4, 4);
    CBackgroundWnd window(app);
    EXPECT_EQ(window.headerText(), "Beside");
    EXPECT_TRUE(window.hasPicture());
}

// Nobody calls show() here, so the constructor itself has to bring the window up. The text area is
// the window less a margin of 10 on each side.
TEST_F(BackgroundWndTest, IsAFramelessFullScreenWindowShownAtOnce) {
    CBackgroundWnd window(noFile(), noFile());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.textArea(), window.rect().adjusted(10, 10, -10, -10));
}

TEST_F(BackgroundWndTest, BackgroundIsTheWorkspaceColour) {
    // The keys are present but empty, which blanks both texts; leaving them out would bring back
    // the default texts.
    CBackgroundWnd window(script("HeaderText=\r\nFooterText=\r\n"), noFile());
    const QImage image = renderOf(window);
    const QRgb background = window.workspaceColour().rgb();
    for (const QPoint at : {QPoint(0, 0), window.rect().center(), window.rect().bottomRight()}) {
        EXPECT_EQ(image.pixel(at), background) << at.x() << "," << at.y();
    }
}

TEST_F(BackgroundWndTest, PictureSitsOnTheBottomLeftCornerOfTheTextArea) {
    CBackgroundWnd window(noFile(), picture(24, 10));
    ASSERT_TRUE(window.hasPicture());
    const QImage image = renderOf(window);
    const QRect found = boundsOf(image, image.rect(), isPicture);
    const QRect area = window.textArea();
    // QRect::bottom() is the last row inside the rectangle, so the 1 is added before the height is
    // taken off. With a bottom of 589 the picture starts at row 580 and its ten rows end at 589.
    EXPECT_EQ(found, QRect(area.left(), area.bottom() + 1 - 10, 24, 10));
    EXPECT_EQ(window.pictureOrigin(), found.topLeft());
}

// Only the two-letter mark at the start is wrong, and the rest is a complete bitmap, so the mark
// alone decides.
TEST_F(BackgroundWndTest, NonBitmapPictureIsNotShown) {
    testsupport::writeText(dir.file("setup.bmp"),
                           "XX" + install::testing::solidBmp(24, 10, kPictureColour).substr(2));
    CBackgroundWnd window(noFile(), dir.file("setup.bmp"));
    EXPECT_FALSE(window.hasPicture());
    EXPECT_TRUE(boundsOf(renderOf(window), window.rect(), isPicture).isNull());
}

TEST_F(BackgroundWndTest, HeadingIsAtTheTopLeftAndTheFooterAtTheBottomRight) {
    CBackgroundWnd window(script("HeaderText=Heading\r\nTitleFontSize=40\r\n"
                                 "FooterText=Footer line\r\nFooterFontSize=20\r\n"),
                          noFile());
    const QImage image = renderOf(window);
    const QRect area = window.textArea();
    // The image is searched in two halves, since one search would return a single rectangle around
    // both texts.
    const QRect top(0, 0, window.width(), window.height() / 2);
    const QRect bottom(0, window.height() / 2, window.width(), window.height() / 2);

    const QRect heading = boundsOf(image, top, isDark);
    ASSERT_FALSE(heading.isNull());
    // The bounds are those of the inked pixels, which don't quite fill the box of a letter, and
    // that differs by font; hence the tolerances here and below.
    EXPECT_NEAR(heading.left(), area.left(), 6);
    EXPECT_GE(heading.top(), area.top());
    EXPECT_LT(heading.top(), area.top() + 20);
    EXPECT_GT(heading.height(), 20);  // a large face
    EXPECT_LT(heading.height(), 50);

    const QRect footer = boundsOf(image, bottom, isDark);
    ASSERT_FALSE(footer.isNull());
    EXPECT_NEAR(footer.right(), area.right(), 4);
    EXPECT_LE(footer.bottom(), area.bottom());
    EXPECT_GT(footer.bottom(), area.bottom() - 10);
    EXPECT_LT(footer.height(), 30);
    EXPECT_GT(footer.left(), window.width() / 2);
}

// The probe window is there only to give the size of the text area, which depends on the screen.
TEST_F(BackgroundWndTest, TextsAreDrawnOverThePicture) {
    // A picture as big as the text area, under both texts.
    CBackgroundWnd probe(noFile(), noFile());
    const QRect area = probe.textArea();
    CBackgroundWnd window(script("HeaderText=Over\r\nFooterText=Under\r\n"),
                          picture(area.width(), area.height()));
    const QImage image = renderOf(window);
    // The letters cover some of the picture's pixels, but its outer rows and columns still show
    // enough to span the whole area. Dark pixels within it then mean that the texts were drawn
    // after the picture.
    EXPECT_EQ(boundsOf(image, image.rect(), isPicture), area);
    EXPECT_FALSE(boundsOf(image, area, isDark).isNull());
}

// 42 times "Solar " makes 252 characters, enough for several lines and still below the cut at 255.
TEST_F(BackgroundWndTest, LongHeadingWrapsAtWordBoundaries) {
    std::string words;
    while (words.size() < 250) words += "Solar ";
    CBackgroundWnd window(script("HeaderText=" + words + "\r\nTitleFontSize=40\r\nFooterText=\r\n"),
                          noFile());
    const QImage image = renderOf(window);
    const QRect heading = boundsOf(image, image.rect(), isDark);
    const QRect area = window.textArea();
    ASSERT_FALSE(heading.isNull());
    // One line at this size stays below 50, as the heading test checks, so more than 80 takes at
    // least two lines.
    EXPECT_GT(heading.height(), 80);  // more than one line
    EXPECT_LE(heading.right(), area.right() + 4);
}

TEST_F(BackgroundWndTest, WordWiderThanTheAreaIsNotClipped) {
    CBackgroundWnd window(script("HeaderText=" + std::string(120, 'W') +
                                 "\r\nTitleFontSize=40\r\nFooterText=\r\n"),
                          noFile());
    const QImage image = renderOf(window);
    const QRect heading = boundsOf(image, image.rect(), isDark);
    ASSERT_FALSE(heading.isNull());
    EXPECT_LT(heading.height(), 60);  // one line: a word is never broken
    // The word runs past the text area's margin of 10 and is drawn up to the window's last column.
    EXPECT_EQ(heading.right(), window.width() - 1);
}

// 36 times "Footer " makes 252 characters, below the cut at 255. The footer is aligned to the
// right, so what doesn't fit runs out on the left, through the margin to column 0.
TEST_F(BackgroundWndTest, LongFooterStaysOnOneLinePastTheLeftEdge) {
    std::string words;
    while (words.size() < 250) words += "Footer ";
    CBackgroundWnd window(script("HeaderText=\r\nFooterText=" + words + "\r\nFooterFontSize=30\r\n"),
                          noFile());
    const QImage image = renderOf(window);
    const QRect footer = boundsOf(image, image.rect(), isDark);
    const QRect area = window.textArea();
    ASSERT_FALSE(footer.isNull());
    EXPECT_LT(footer.height(), 40);
    EXPECT_NEAR(footer.right(), area.right(), 4);
    EXPECT_EQ(footer.left(), 0);  // runs out of the window on the left
}

TEST_F(BackgroundWndTest, AmpersandIsDrawnAsItStands) {
    // Taken as a mnemonic, "&B" would show as an underlined B, as wide as "AB".
    CBackgroundWnd ampersand(script("HeaderText=\r\nFooterText=A&B\r\n"), noFile());
    const QRect withAmpersand = boundsOf(renderOf(ampersand), ampersand.rect(), isDark);
    // This script overwrites the first one, which is why the window with the ampersand is built
    // and measured before it.
    CBackgroundWnd plain(script("HeaderText=\r\nFooterText=AB\r\n"), noFile());
    const QRect without = boundsOf(renderOf(plain), plain.rect(), isDark);
    ASSERT_FALSE(withAmpersand.isNull());
    ASSERT_FALSE(without.isNull());
    // An ampersand that is drawn adds its own width, while one taken as a mnemonic would leave
    // both footers equally wide. The 6 keeps small differences in drawing from passing as a
    // character.
    EXPECT_GT(withAmpersand.width(), without.width() + 6);
}

}  // namespace
