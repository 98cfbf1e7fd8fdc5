#pragma once
// Where a window may stand: a remembered place fitted to the screen it comes
// back on. Plain arithmetic on rectangles, free of any toolkit.

namespace ui {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// `window` (its frame: what the window manager draws included) moved and,
// where it is larger, shrunk so that all of it lies within `available` (the
// screen less its panels). A window that fits already stays where it is; one
// that does not keeps as much of its size as the screen holds, and moves only
// as far as it must. Never smaller than `minimum` (its width and height), nor
// larger than the screen.
Rect fitToArea(const Rect& window, const Rect& available, int minimumWidth = 1, int minimumHeight = 1);

}  // namespace ui
