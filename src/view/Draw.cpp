/*
 * Draws the ring history onto a canvas and builds the texts that describe it. show picks, for each
 * shown layer, either feedingLayer, which places each cell's mark at a height taken from that
 * cell's clock, or ordinaryLayer, which fills row stepCount of a space-time grid. Both set the pen
 * and brush before every mark and only read the model. The colour helpers interpolate channels,
 * and scaleX and scaleY map plot units to pixels. strokeText draws digits as polylines through
 * scaleX and scaleY, so the shift, zoom and pen colour that setStrokeScale writes are the ones
 * strokeNumbers draws with.
 */
#include "view/Draw.h"

#include <string>
#include <initializer_list>
#include <utility>

namespace view {

using model::Model;

namespace {

constexpr ui::Color kRed = ui::rgb(255, 0, 0);
constexpr ui::Color kBlue = ui::rgb(0, 0, 255);
constexpr ui::Color kGrey = ui::rgb(128, 128, 128);

// The marks of one layer in the feeding view, each at the height of its cell's clock.
void feedingLayer(const Model& m, const ShowOptions& o, ui::Canvas& cv, bool primary) {
    // The flag picks the row, the clocks and the three mark switches of one layer, so the same
    // loop draws the primary layer with mA, mB, mC and the dual one with mdA, mdB, mdC.
    const model::Row& row = primary ? m.primaryRow : m.dualRow;
    const auto& time = primary ? m.cellTime : m.dualCellTime;
    const bool drawA = primary ? o.mA : o.mdA, drawB = primary ? o.mB : o.mdB, drawC = primary ? o.mC : o.mdC;
    const int len = model::usedLength(m);
    const int g = o.panel;
    // With shiftDown the whole layer moves down by shiftRows cell heights; without it, not at all.
    const int v = o.shiftDown ? m.cellHeight * m.shiftRows : 0;
    // A quarter cell is cut from the sides of primary marks and from the top and bottom of dual
    // marks, which makes the first upright and the second flat.
    const int qx = m.cellWidth / 4, qy = m.cellHeight / 4;
    for (int i = 0; i < len; ++i) {
        const std::uint8_t s = row[i];
        const bool wanted = (s == model::A && drawA) || (s == model::B && drawB) || (s == model::C && drawC);
        if (!wanted) continue;
        // The mark climbs three quarters of a cell height per clock unit above timeOrigin, then is
        // truncated: with cellHeight 20 and a clock 4 above the origin, markY = 15 * 4 = 60.
        const int markY = static_cast<int>((3 * m.cellHeight) * 0.25 * (time[i] - m.timeOrigin));
        // Each panel index moves the layer one panelStride to the right.
        const int xL = m.cellWidth * i + m.drawOffsetX + g * m.panelStride;
        const int xR = xL + m.cellWidth;
        const int yT = markY + m.drawOffsetY + v;
        const int yB = yT + m.cellHeight;
        // C is a filled disc with no outline; A and B are rings drawn with a 4-pixel pen and no
        // fill.
        if (s == model::C) {
            cv.penStyle = ui::PenStyle::Clear;
            cv.brushStyle = ui::BrushStyle::Solid;
            cv.brushColor = (primary && o.grey) ? kGrey : ui::kBlack;
        } else {
            cv.penStyle = ui::PenStyle::Solid;
            cv.penWidth = 4;
            // B rings are black in both layers; A rings are red in the primary layer and blue in
            // the dual one.
            cv.penColor = s == model::B ? ui::kBlack : (primary ? kRed : kBlue);
            cv.brushStyle = ui::BrushStyle::Clear;
        }
        if (primary) {
            // Primary discs are inset 1 pixel and rings 2 pixels from the narrowed sides; dual
            // marks keep 2 pixels from each side of their flattened box.
            const int in = s == model::C ? 1 : 2;
            cv.ellipse(xL + qx + in, yT + 2, xR - qx - in, yB - 2);
        } else {
            cv.ellipse(xL + 2, yT + qy + 2, xR - 2, yB - qy - 2);
        }
        // C marks clear the pen, so it is set back to solid for the next mark and for any later
        // drawing.
        cv.penStyle = ui::PenStyle::Solid;
    }
}

void ordinaryLayer(const Model& m, const ShowOptions& o, ui::Canvas& cv, bool primary) {
    // Every call draws a single row, at height stepCount cells, so the space-time picture grows by
    // one row per drawn step.
    const int t = m.stepCount;
    const model::Row& row = primary ? m.primaryRow : m.dualRow;
    for (int i = 0; i < model::usedLength(m); ++i) {
        const std::uint8_t s = row[i];
        if (primary) {
            // Only states not above A are drawn in the primary layer; of those, B fills its cell
            // blue, C red and any other the window colour, which paints over whatever the cell
            // showed.
            if (s > model::A) continue;
            // Panels here are 200 pixels apart, not panelStride as in the feeding view.
            const int shift = 200 * o.panel;
            cv.penStyle = ui::PenStyle::Clear;
            cv.brushStyle = ui::BrushStyle::Solid;
            cv.brushColor = s == model::B ? kBlue : (s == model::C ? kRed : ui::kButtonFace);
            cv.rectangle(m.cellWidth * i + m.drawOffsetX + shift, m.cellHeight * t + m.drawOffsetY,
                         m.cellWidth * (i + 1) + m.drawOffsetX + shift, m.cellHeight * (t + 1) + m.drawOffsetY);
            cv.penStyle = ui::PenStyle::Solid;
        } else {
            // The dual layer draws B as a 2-pixel black ring and C as a black disc, 1 pixel inside
            // the cell, and leaves every other state as the primary layer left it.
            if (s != model::B && s != model::C) continue;
            if (s == model::B) {
                cv.penStyle = ui::PenStyle::Solid;
                cv.penColor = ui::kBlack;
                cv.penWidth = 2;
                cv.brushStyle = ui::BrushStyle::Clear;
            } else {
                cv.penStyle = ui::PenStyle::Clear;
                cv.brushStyle = ui::BrushStyle::Solid;
                cv.brushColor = ui::kBlack;
            }
            cv.ellipse(m.cellWidth * i + m.drawOffsetX + 1, m.cellHeight * t + m.drawOffsetY + 1,
                       m.cellWidth * (i + 1) + m.drawOffsetX - 1, m.cellHeight * (t + 1) + m.drawOffsetY - 1);
            cv.penStyle = ui::PenStyle::Solid;
        }
    }
}

}  // namespace

void show(const Model& m, const ShowOptions& o, const engine::LayersShown& shown, ui::Canvas& cv) {
    cv.penMode = ui::PenMode::Copy;
    cv.penStyle = ui::PenStyle::Solid;
    // Not Draw only silences the feeding view: with ordinary and notDraw both on, marks is still
    // true.
    const bool marks = o.ordinary || !o.notDraw;
    if (shown.primary && marks) {
        // The primary layer goes first so that the dual layer's marks lie on top of it.
        if (!o.ordinary) feedingLayer(m, o, cv, true);
        else if (o.ordinaryPrimary) ordinaryLayer(m, o, cv, true);
    }
    if (shown.dual && marks) {
        if (!o.ordinary) feedingLayer(m, o, cv, false);
        else if (o.ordinaryDual) ordinaryLayer(m, o, cv, false);
    }
}

void erasePicture(ui::Canvas& cv) {
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = ui::kButtonFace;
    // A fixed 1000 by 800 area from the top-left corner.
    cv.fillRect(0, 0, 1000, 800);
}

ui::Color packRgb(int r, int g, int b) { return ui::rgb(r, g, b); }

// x = 0 gives a and x = 1 gives b, truncated toward zero: a 0, b 255, x 0.5 gives 127.
int lerpChannel(std::int16_t a, std::int16_t b, double x) { return static_cast<int>(a + (b - a) * x); }

ui::Color lerpRgb(int r1, int g1, int b1, int r2, int g2, int b2, double x) {
    // Red, green and blue are interpolated separately, each through lerpChannel with the same x.
    const auto ch = [x](int a, int b) { return lerpChannel(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), x); };
    return packRgb(ch(r1, r2), ch(g1, g2), ch(b1, b2));
}

// Black at 0 and white at 1: greyLevel(0.5) is rgb(127, 127, 127).
ui::Color greyLevel(double x) { return lerpRgb(0, 0, 0, 255, 255, 255, x); }

int scaleX(const model::PlotScale& m, double x) {
    // Plot units are scaled, shifted, zoomed and then moved to the origin, then truncated: with
    // plotScaleX 1, shift 0, zoom 3 and origin 10, x = 20 maps to 70.
    return static_cast<int>((m.plotScaleX * x + m.plotShiftX) * m.plotZoom + m.plotOriginX);
}

int scaleY(const model::PlotScale& m, double y) {
    return static_cast<int>((m.plotScaleY * y + m.plotShiftY) * m.plotZoom + m.plotOriginY);
}

namespace {

using Stroke = std::vector<std::pair<int, int>>;

const std::vector<Stroke>& glyph(int digit) {
    // One entry per digit 0..9, each a list of polylines on the square 20..40 by 20..60 of glyph
    // units; strokeText indexes it only with 0..9.
    static const std::vector<std::vector<Stroke>> glyphs = {
        {{{20, 20}, {40, 20}, {40, 60}, {20, 60}, {20, 20}}},
        {{{30, 20}, {30, 60}}},
        {{{20, 20}, {40, 20}, {40, 40}, {20, 60}, {40, 60}}},
        {{{20, 20}, {40, 20}, {20, 40}, {40, 40}, {20, 60}}},
        {{{20, 20}, {20, 40}, {40, 40}}, {{40, 20}, {40, 60}}},
        {{{40, 20}, {20, 20}, {20, 40}, {40, 40}, {40, 60}, {20, 60}}},
        {{{40, 20}, {20, 40}, {40, 40}, {40, 60}, {20, 60}, {20, 40}}},
        {{{20, 20}, {40, 20}, {20, 40}, {20, 60}}},
        {{{20, 20}, {40, 20}, {40, 60}, {20, 60}, {20, 20}}, {{20, 40}, {40, 40}}},
        {{{20, 60}, {40, 40}, {40, 20}, {20, 20}, {20, 40}, {40, 40}}},
    };
    return glyphs[static_cast<std::size_t>(digit)];
}

void strokeText(const model::PlotScale& p, ui::Canvas& cv, const std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int digit = (text[k] >= '0' && text[k] <= '9') ? text[k] - '0' : 0;  // '-' uses the 0 glyph
        // Characters stand 35 units apart, 15 more than a glyph's 20-unit width, before the
        // scale's zoom applies.
        const int dx = 35 * static_cast<int>(k);
        for (const Stroke& s : glyph(digit)) {
            // Each stroke starts with a move to its first point and joins the rest with lines, so
            // separate strokes of one glyph stay unconnected.
            cv.moveTo(scaleX(p, s[0].first + dx), scaleY(p, s[0].second));
            for (std::size_t q = 1; q < s.size(); ++q) cv.lineTo(scaleX(p, s[q].first + dx), scaleY(p, s[q].second));
        }
    }
}

}  // namespace

void setStrokeScale(model::PlotScale& p) {
    // Only the shift, zoom and pen colour change; the scale factors and origin stay as the model
    // has them.
    p.plotShiftX = 0;
    p.plotShiftY = 202;
    p.plotZoom = 3.0;
    p.plotPenColor = ui::rgb(0, 128, 0);
}

void strokeNumbers(const Model& m, ui::Canvas& cv) {
    cv.penMode = ui::PenMode::Copy;
    cv.penWidth = 5;
    cv.penColor = m.plotPenColor;
    // stepsPerRun is drawn at shift 0 in the colour setStrokeScale stores, and stepCount after it
    // in black.
    strokeText(m, cv, std::to_string(m.stepsPerRun));
    cv.penColor = ui::kBlack;
    model::PlotScale second = m;  // the step count stands 170 units to the right
    second.plotShiftX = 170;
    strokeText(second, cv, std::to_string(m.stepCount));
}

std::string pictureLegend(const ShowOptions& o) {
    std::string s;
    // Joins the names of the ticked boxes with ", ": with only mC and mdC ticked the list reads
    // "mC, mdC", and with none ticked it reads "none".
    const auto shown = [](std::initializer_list<std::pair<bool, const char*>> boxes) {
        std::string list;
        for (const auto& [on, name] : boxes)
            if (on) list += (list.empty() ? "" : ", ") + std::string(name);
        return list.empty() ? std::string("none") : list;
    };
    if (o.ordinary) {
        s = "Ordinary view: row t is the ring after step t, cell i in column i.\n"
            "Primary layer: blue box = B, red box = C (empty), no box = A.\n"
            "Dual layer, drawn over it: black ring = B, black disc = C, nothing = A.\n"
            "Layers drawn: " +
            shown({{o.ordinaryPrimary, "primary"}, {o.ordinaryDual, "dual"}}) + ".";
    } else {
        // The feeding text calls the primary C mark grey or black as the grey option decides,
        // matching the brush feedingLayer uses.
        s = "Feeding view: each cell climbs with its own clock (+2 for a step in A, \u00b11 otherwise).\n"
            "Primary layer, upright ellipses: black ring = B, ";
        s += o.grey ? "grey disc" : "black disc";
        s += " = C (empty), red ring = A.\n"
             "Dual layer, flat ellipses: black ring = B, black disc = C (empty), blue ring = A.\n"
             "Marks drawn (VIEW): " +
             shown({{o.mA, "mA"}, {o.mB, "mB"}, {o.mC, "mC"}, {o.mdA, "mdA"}, {o.mdB, "mdB"}, {o.mdC, "mdC"}}) + ".";
    }
    if (o.notDraw) s += "\n\"Not Draw\" is ticked: the runs are recorded but not drawn.";
    s += "\nA click on a cell of the top two rows turns it from A to B or back.";
    return s;
}

std::string pictureCaption(int left, int right, long long trial, int ringLength) {
    std::string s = "Mask " + std::to_string(left) + "/" + std::to_string(right);
    // The trial part appears only for a positive trial, so 0 leaves it out.
    if (trial > 0) s += " \u2014 trial " + std::to_string(trial);
    return s + " \u2014 ring length " + std::to_string(ringLength);
}

}  // namespace view
