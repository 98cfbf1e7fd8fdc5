/*
 * Shows the reference mask table as a picture that can carry survey results, and hands a clicked
 * cell's mask to whoever set onPickMask. Image1's paint callback draws the table, then the cells
 * in measured, then a frame around the pair that currentMask returns. loadSurvey reads and parses
 * a survey file and replaces measured only when the whole file parses; ClearSurvey1 empties it
 * again. Every change to measured or to the chosen mask ends with Image1.invalidate() so the
 * picture is redrawn. A press on the margin draws a green crosshair straight onto the form's
 * canvas.
 */
#include "windows/TForm10.h"

#include "files/Input.h"
#include "files/SurveyLines.h"
#include "run/Verdict.h"
#include "view/MaskTable.h"
#include "windows/SurveyCells.h"

namespace windows {

TForm10::TForm10() : ui::Form("Form10", "Correct- incorrect mask") {
    width = 702;
    height = 705;
    Click121.setChecked(true);
    Click121.setVisible(false);  // choosing it changes nothing
    Image1.at(0, 0, 681, 641);
    LabelClick.at(4, 648, 690, 34);
    Image1.pictureWidth = view::kTablePictureWidth;
    Image1.pictureHeight = view::kTablePictureHeight;
    // The drawing order sets the layering: survey cells go over the reference values and the frame
    // goes over both. Without a currentMask callback no frame is drawn.
    Image1.paint = [this](ui::Canvas& canvas) {
        view::drawReferenceTable(canvas);
        if (!measured.empty()) view::drawMeasured(canvas, measured);
        if (currentMask) {
            const auto [left, right] = currentMask();
            view::drawHighlight(canvas, left, right);
        }
    };
    Click121.onClick = [this] { Click121Click(); };
    Image1.onMouseDown = [this](int button, int x, int y) { Image1MouseDown(button, x, y); };
    Image1.tipAt = [this](int x, int y) { return Image1Tip(x, y); };
    LoadSurvey1.onClick = [this] { LoadSurvey1Click(); };
    ClearSurvey1.onClick = [this] { ClearSurvey1Click(); };
    // It stays disabled until loadSurvey succeeds, because measured starts empty.
    ClearSurvey1.setEnabled(false);
    onShow = [this] { FormShow(); };
    onMouseDown = [this](int button, int x, int y) { FormMouseDown(button, x, y); };
    markLayout();
}

// Nothing to reset: the window keeps no hidden controls. The picture frames
// the mask in use, which may have changed since the last opening.
void TForm10::FormShow() { Image1.invalidate(); }

void TForm10::FormMouseDown(int, int x, int y) {
    // Without a canvas nothing is drawn. A point left of the picture's right edge and above its
    // bottom edge is skipped, whatever its left and top.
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

void TForm10::Image1MouseDown(int button, int x, int y) {
    int left = 0, right = 0;
    // Only button 0 reacts, and only over a cell. The repaint lets the frame move to the mask that
    // currentMask now returns.
    if (button != 0 || !view::cellAt(x, y, left, right)) return;
    if (onPickMask) onPickMask(left, right);
    Image1.invalidate();
}

std::string TForm10::Image1Tip(int x, int y) const {
    int left = 0, right = 0;
    if (!view::cellAt(x, y, left, right)) return {};
    // The last line of a cell counts, as the picture draws them in order.
    const view::MeasuredCell* shown = nullptr;
    for (const view::MeasuredCell& m : measured)
        if (m.left == left && m.right == right) shown = &m;
    // shown stays null when no survey line covers this cell.
    const std::string tip = view::cellTip(left, right, shown);
    // The click hint is added only when a click would actually pick the mask.
    return onPickMask ? tip + "\nClick: test this mask (Stop, Clear and Do from mask, then press Start test)" : tip;
}

void TForm10::LoadSurvey1Click() {
    // An empty path means the file dialog was cancelled, and nothing changes.
    if (!host) return;
    const std::string path = host->openFileName("Survey results (*.jsonl)|*.jsonl|All files|*");
    if (path.empty()) return;
    loadSurvey(path);
}

bool TForm10::loadSurvey(const std::string& path) {
    // A regular file only (a FIFO or a device would hang the window), of the
    // size the command line also reads at most.
    constexpr std::size_t kMaxSurveyFile = std::size_t{64} << 20;
    std::string bytes, error;
    if (!files::readRegularFile(path, kMaxSurveyFile, bytes, error)) {
        // Only a leading lowercase 'c' is capitalised; any other message is shown unchanged.
        if (!error.empty() && error[0] == 'c') error[0] = 'C';  // "cannot read PATH: reason"
        if (host) host->messageBox("Survey results", error, false);
        return false;
    }
    const files::SurveyLines lines =
        files::parseSurveyLines(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // A single bad line, or a file with no lines, rejects the whole file. measured then keeps the
    // survey shown before, so a failed load never blanks the picture.
    if (lines.badLine || lines.lines.empty()) {
        const std::string why = lines.badLine ? "line " + std::to_string(lines.badLine) +
                                                    " is not a survey result line"
                                              : "it holds no survey result line";
        if (host) host->messageBox("Survey results", "Cannot show " + path + ": " + why, false);
        return false;
    }
    // Any earlier survey is replaced, not merged.
    measured.clear();
    for (const files::SurveyLine& l : lines.lines) measured.push_back(measuredCell(l));
    ClearSurvey1.setEnabled(true);
    Image1.invalidate();
    return true;
}

void TForm10::ClearSurvey1Click() {
    measured.clear();
    ClearSurvey1.setEnabled(false);
    Image1.invalidate();
}

}  // namespace windows
