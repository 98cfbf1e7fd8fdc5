#pragma once
// The picture as frame rows, and stored pictures drawn onto it.
#include <cstdint>
#include <vector>

#include "ui/Canvas.h"

namespace view {

// Canvas line y, pixels x = 0 .. width - 1, as blue, green, red bytes.
void canvasRowBgr(ui::Canvas& canvas, int y, int width, std::uint8_t* bgr);

// A picture of width x height colours (top row first) drawn with its
// top-left corner at (x, y).
void drawPixels(ui::Canvas& canvas, int x, int y, int width, int height, const std::vector<std::uint32_t>& pixels);

// The grid of "Make video": olive lines 5 pixels apart over 350 x 350 pixels.
void drawVideoGrid(ui::Canvas& canvas);

// The separator between the composed pictures of "Load 3 pict".
void drawPictureSeparator(ui::Canvas& canvas);

}  // namespace view
