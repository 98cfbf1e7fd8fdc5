#include "windows/TForm10.h"

#include "view/MaskTable.h"

namespace windows {

TForm10::TForm10() : ui::Form("Form10", "Correct- incorrect mask") {
    width = 702;
    height = 705;
    Click121.setChecked(true);
    Image1.at(0, 0, 681, 641);
    Image1.pictureWidth = view::kTablePictureWidth;
    Image1.pictureHeight = view::kTablePictureHeight;
    Image1.paint = [](ui::Canvas& canvas) { view::drawReferenceTable(canvas); };
    Click121.onClick = [this] { Click121Click(); };
    onShow = [this] { FormShow(); };
    onMouseDown = [this](int button, int x, int y) { FormMouseDown(button, x, y); };
    markLayout();
}

// Nothing to reset: the window keeps no hidden controls and its picture is
// the same at every opening.
void TForm10::FormShow() {}

void TForm10::FormMouseDown(int, int x, int y) {
    if (!canvas) return;
    if (x < Image1.left + Image1.width && y < Image1.top + Image1.height) return;  // on the picture
    // Snap to the 3-pixel raster.
    const int gx = 3 * (x / 3) + 1, gy = 3 * (y / 3) + 1;
    ui::Canvas& cv = *canvas;
    cv.penColor = ui::rgb(0, 128, 0);
    cv.penWidth = 1;
    cv.penStyle = ui::PenStyle::Solid;
    cv.penMode = ui::PenMode::Copy;
    cv.moveTo(0, gy);
    cv.lineTo(420, gy);
    cv.moveTo(gx, 0);
    cv.lineTo(gx, 420);
}

}  // namespace windows
