#include "ui/Geometry.h"

#include <algorithm>

namespace ui {

namespace {
// One axis: a span [pos, pos + size) into [lo, lo + room).
void fitSpan(int& pos, int& size, int lo, int room, int minimum) {
    size = std::clamp(size, std::min(std::max(minimum, 1), room), room);
    pos = std::clamp(pos, lo, lo + room - size);
}
}  // namespace

Rect fitToArea(const Rect& window, const Rect& available, int minimumWidth, int minimumHeight) {
    if (available.width <= 0 || available.height <= 0) return window;
    Rect r = window;
    fitSpan(r.x, r.width, available.x, available.width, minimumWidth);
    fitSpan(r.y, r.height, available.y, available.height, minimumHeight);
    return r;
}

}  // namespace ui
