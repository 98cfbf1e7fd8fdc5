/*
 * Moves pixels between the canvas and byte or colour buffers, and draws the fixed grid and
 * separator lines of the composed pictures.
 */
#include "view/Frames.h"

namespace view {

// Each colour is written as its bits 16..23, 8..15 and 0..7 in that order, three bytes per pixel,
// so bgr needs room for 3 * width bytes.
void canvasRowBgr(ui::Canvas& canvas, int y, int width, std::uint8_t* bgr) {
    for (int x = 0; x < width; ++x) {
        const ui::Color c = canvas.pixel(x, y);
        *bgr++ = static_cast<std::uint8_t>(c >> 16);
        *bgr++ = static_cast<std::uint8_t>(c >> 8);
        *bgr++ = static_cast<std::uint8_t>(c);
    }
}

void drawPixels(ui::Canvas& canvas, int x, int y, int width, int height, const std::vector<std::uint32_t>& pixels) {
    // A buffer that is too small, or a size that is not positive, draws nothing rather than part
    // of the picture.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            canvas.setPixel(x + col, y + row, pixels[static_cast<std::size_t>(row) * width + col]);
}

void drawVideoGrid(ui::Canvas& canvas) {
    canvas.penColor = ui::rgb(128, 128, 0);
    canvas.penWidth = 1;
    canvas.penStyle = ui::PenStyle::Solid;
    canvas.penMode = ui::PenMode::Copy;
    // 70 lines each way, at 0, 5, …, 345, each 350 pixels long.
    for (int k = 0; k < 70; ++k) {
        canvas.moveTo(0, 5 * k);
        canvas.lineTo(350, 5 * k);
        canvas.moveTo(5 * k, 0);
        canvas.lineTo(5 * k, 350);
    }
}

void drawPictureSeparator(ui::Canvas& canvas) {
    canvas.penMode = ui::PenMode::Copy;
    canvas.penStyle = ui::PenStyle::Solid;
    canvas.penColor = ui::kButtonFace;
    canvas.penWidth = 3;
    canvas.moveTo(353, 0);
    canvas.lineTo(353, 350);
}

}  // namespace view
