#pragma once
// Focus marks from the start: Qt's styles draw the mark on the focused
// control only after the focus moved by the keyboard, and a click or the
// window's activation clears that again. The old system's dialogs always
// showed it, and a keyboard user needs it from the first moment.

class QWidget;

namespace platform {

// Keeps window's keyboard cues on for as long as it lives, whatever moves
// the focus. Watches window and the controls it has now that take the
// focus; call again for controls added later.
void keepKeyboardCues(QWidget& window);

}  // namespace platform
