#pragma once
// Modal messages and questions, reached through an interface so that whole
// commands run in tests with scripted answers and in command-line tools with
// "CAPTION: text" on standard error.
//
// Style flags and result codes keep their Windows values, so that code reads
// like the messages it shows: show(text, caption, MB_ICONQUESTION | MB_YESNO).

#include <iostream>
#include <string>
#include <string_view>

namespace platform {

// Button sets (low four bits).
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_RETRYCANCEL = 0x0005;
constexpr unsigned MB_TYPEMASK = 0x000F;

// Icons.
constexpr unsigned MB_ICONHAND = 0x0010;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
constexpr unsigned MB_ICONASTERISK = 0x0040;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_ICONMASK = 0x00F0;

// The default button (the one Enter presses): the first unless one of these
// names the second or the third.
constexpr unsigned MB_DEFBUTTON1 = 0x0000;
constexpr unsigned MB_DEFBUTTON2 = 0x0100;
constexpr unsigned MB_DEFBUTTON3 = 0x0200;
constexpr unsigned MB_DEFMASK = 0x0F00;

// Result codes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The caption a box gets when its caller gives none (the application title).
// Implementations are constructed with it.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // Shows a modal box and returns the button pressed (IDOK, IDYES, ...).
    // An empty caption means the application title.
    virtual int show(std::string_view text, std::string_view caption, unsigned style) = 0;

    // The system's alert sound for an icon kind (MessageBeep); may do nothing.
    virtual void beep(unsigned iconStyle) { (void)iconStyle; }
};

// The result codes of a button set's buttons, in their order on the box.
inline int buttonResult(unsigned style, int position) {
    static constexpr int kSets[][3] = {
        {IDOK, 0, 0},          {IDOK, IDCANCEL, 0},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},   {IDRETRY, IDCANCEL, 0},
    };
    const unsigned set = style & MB_TYPEMASK;
    if (set >= sizeof kSets / sizeof kSets[0] || position < 0 || position > 2) return 0;
    return kSets[set][position];
}

// The result of the box's default button, the answer Enter gives: the
// button MB_DEFBUTTONn names, the first when the set has no such button.
inline int defaultButtonResult(unsigned style) {
    const int position = static_cast<int>((style & MB_DEFMASK) >> 8);
    const int result = buttonResult(style, position);
    return result != 0 ? result : buttonResult(style, 0);
}

// A yes/no question: true when the user answered Yes.
inline bool askYesNo(MessageBoxes& boxes, std::string_view text, std::string_view caption,
                     unsigned iconStyle = MB_ICONQUESTION) {
    return boxes.show(text, caption, iconStyle | MB_YESNO) == IDYES;
}

// Writes every box to a stream (standard error unless told otherwise) as
// "CAPTION: text" and answers without waiting: Yes (or OK) to questions when
// answerYes is set, else No (or Cancel). Used by the command-line tools and
// headless runs.
class StreamMessageBoxes final : public MessageBoxes {
public:
    StreamMessageBoxes(std::string applicationTitle, bool answerYes, std::ostream& out = std::cerr);
    int show(std::string_view text, std::string_view caption, unsigned style) override;

private:
    std::string applicationTitle_;
    bool answerYes_;
    std::ostream& out_;
};

}  // namespace platform
