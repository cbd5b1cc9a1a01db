#pragma once
// Menu 2 and accelerator table 2 as plain data, so that the frame builds its
// menu bar from one list and tests can walk the same list.

#include <span>

namespace plotter::app {

struct MenuEntry {
    enum Kind { Popup, EndPopup, Item, Separator };
    Kind kind = Item;
    int id = 0;                 // Item only
    const char* text = nullptr;  // Popup and Item; "\t" starts the accelerator text
};

// The entries in menu order; pop-ups are bracketed by Popup ... EndPopup.
// Items at the outermost level are top-level menu-bar items.
std::span<const MenuEntry> menuTable();

struct AcceleratorEntry {
    const char* key;  // in QKeySequence's portable text form, "Ctrl+O"
    int id;
};

std::span<const AcceleratorEntry> acceleratorTable();

}  // namespace plotter::app
