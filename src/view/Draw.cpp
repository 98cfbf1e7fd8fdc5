#include "view/Draw.h"

#include <string>

namespace view {

using model::Model;

namespace {

constexpr ui::Color kRed = ui::rgb(255, 0, 0);
constexpr ui::Color kBlue = ui::rgb(0, 0, 255);
constexpr ui::Color kGrey = ui::rgb(128, 128, 128);

struct Layer {
    model::Row& row;
    std::array<std::int32_t, model::kCells>& time;
    model::ByteMatrix& histA;
    model::ByteMatrix& histC;
    model::IntMatrix& histCStep;
    std::uint8_t& done;
    bool primary;
    bool drawA, drawB, drawC;
};

// Rows below this are recorded: the user's limit, never past the matrices.
inline int recordLimit(const Model& m) {
    return m.historyLimit < model::kHistoryRows ? m.historyLimit : model::kHistoryRows;
}

struct Recorder {
    Model& m;
    bool hitCounted = false;
    // A mark at or beyond the limit ends a test run (counted once per call).
    void beyondLimit() {
        if (m.testRunning != 1) return;
        m.primaryDone = 1;
        m.dualDone = 1;
        if (!hitCounted) {
            ++m.testHitCount;
            hitCounted = true;
        }
    }
    void noteRow(int r) { m.noteHistory(r, m.ringLength); }
};

void feedingLayer(Model& m, const ShowOptions& o, ui::Canvas& cv, Layer& L, Recorder& rec) {
    const int len = model::usedLength(m);
    const int g = o.panel;
    const int v = o.shiftDown ? m.cellHeight * m.shiftRows : 0;
    const int qx = m.cellWidth / 4, qy = m.cellHeight / 4;
    const int limit = recordLimit(m);
    for (int i = 0; i < len; ++i) {
        const std::uint8_t s = L.row[i];
        const bool wanted = (s == model::A && L.drawA) || (s == model::B && L.drawB) || (s == model::C && L.drawC);
        if (!wanted) continue;
        const int t = L.time[i];
        if (!o.notDraw) {
            m.markY = static_cast<int>((3 * m.cellHeight) * 0.25 * (t - m.timeOrigin));
            const int xL = m.cellWidth * i + m.drawOffsetX + g * m.panelStride;
            const int xR = xL + m.cellWidth;
            const int yT = m.markY + m.drawOffsetY + v;
            const int yB = yT + m.cellHeight;
            if (s == model::C) {
                cv.penStyle = ui::PenStyle::Clear;
                cv.brushStyle = ui::BrushStyle::Solid;
                cv.brushColor = (L.primary && o.grey) ? kGrey : ui::kBlack;
            } else {
                cv.penStyle = ui::PenStyle::Solid;
                cv.penWidth = 4;
                cv.penColor = s == model::B ? ui::kBlack : (L.primary ? kRed : kBlue);
                cv.brushStyle = ui::BrushStyle::Clear;
            }
            if (L.primary) {
                const int in = s == model::C ? 1 : 2;
                cv.ellipse(xL + qx + in, yT + 2, xR - qx - in, yB - 2);
            } else {
                cv.ellipse(xL + 2, yT + qy + 2, xR - 2, yB - qy - 2);
            }
            cv.penStyle = ui::PenStyle::Solid;
        }
        const int r = t / 2;
        if (s == model::C) {
            if (r >= 0 && r < limit) {
                L.histC[r][i] = 1;
                L.histCStep[r][i] = m.stepCount;
                rec.noteRow(r);
            } else if (r >= limit) {
                rec.beyondLimit();
            }
            if (L.primary) m.predictionDepth = r;
        } else if (s == model::A) {
            const int ra = r - 1;
            if (ra < limit) {
                if (ra >= 0) {
                    L.histA[ra][i] = 1;
                    rec.noteRow(ra);
                }
            } else {
                rec.beyondLimit();
            }
        }
    }
}

void ordinaryLayer(Model& m, const ShowOptions& o, ui::Canvas& cv, bool primary) {
    const int t = m.stepCount;
    const model::Row& row = primary ? m.primaryRow : m.dualRow;
    for (int i = 0; i < model::usedLength(m); ++i) {
        const std::uint8_t s = row[i];
        if (primary) {
            if (s > model::A) continue;
            const int shift = 200 * o.panel;
            cv.penStyle = ui::PenStyle::Clear;
            cv.brushStyle = ui::BrushStyle::Solid;
            cv.brushColor = s == model::B ? kBlue : (s == model::C ? kRed : ui::kButtonFace);
            cv.rectangle(m.cellWidth * i + m.drawOffsetX + shift, m.cellHeight * t + m.drawOffsetY,
                         m.cellWidth * (i + 1) + m.drawOffsetX + shift, m.cellHeight * (t + 1) + m.drawOffsetY);
            cv.penStyle = ui::PenStyle::Solid;
        } else {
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

void show(Model& m, const ShowOptions& o, ui::Canvas& cv) {
    if (o.notPaint) return;
    cv.penMode = ui::PenMode::Copy;
    cv.penStyle = ui::PenStyle::Solid;
    Recorder rec{m};
    if (m.primaryDone < 2) {
        if (o.ordinary) {
            if (o.ordinaryPrimary) ordinaryLayer(m, o, cv, true);
        } else {
            Layer l{m.primaryRow, m.cellTime, m.historyA, m.historyC, m.historyCStep, m.primaryDone, true,
                    o.mA, o.mB, o.mC};
            feedingLayer(m, o, cv, l, rec);
        }
        if (m.primaryDone != 0) ++m.primaryDone;
    }
    if (m.dualDone < 2) {
        if (o.ordinary) {
            if (o.ordinaryDual) ordinaryLayer(m, o, cv, false);
        } else {
            Layer l{m.dualRow, m.dualCellTime, m.dualHistoryA, m.dualHistoryC, m.dualHistoryCStep, m.dualDone,
                    false, o.mdA, o.mdB, o.mdC};
            feedingLayer(m, o, cv, l, rec);
        }
        if (m.dualDone != 0) ++m.dualDone;
    }
}

void erasePicture(ui::Canvas& cv) {
    cv.brushStyle = ui::BrushStyle::Solid;
    cv.brushColor = ui::kButtonFace;
    cv.fillRect(0, 0, 1000, 800);
}

ui::Color packRgb(int r, int g, int b) { return ui::rgb(r, g, b); }

int lerpChannel(std::int16_t a, std::int16_t b, double x) { return static_cast<int>(a + (b - a) * x); }

ui::Color lerpRgb(int r1, int g1, int b1, int r2, int g2, int b2, double x) {
    const auto ch = [x](int a, int b) { return lerpChannel(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), x); };
    return packRgb(ch(r1, r2), ch(g1, g2), ch(b1, b2));
}

ui::Color greyLevel(double x) { return lerpRgb(0, 0, 0, 255, 255, 255, x); }

int scaleX(const Model& m, double x) {
    return static_cast<int>((m.plotScaleX * x + m.plotShiftX) * m.plotZoom + m.plotOriginX);
}

int scaleY(const Model& m, double y) {
    return static_cast<int>((m.plotScaleY * y + m.plotShiftY) * m.plotZoom + m.plotOriginY);
}

namespace {

using Stroke = std::vector<std::pair<int, int>>;

const std::vector<Stroke>& glyph(int digit) {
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

void strokeText(const Model& m, ui::Canvas& cv, const std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int digit = (text[k] >= '0' && text[k] <= '9') ? text[k] - '0' : 0;  // '-' uses the 0 glyph
        const int dx = 35 * static_cast<int>(k);
        for (const Stroke& s : glyph(digit)) {
            cv.moveTo(scaleX(m, s[0].first + dx), scaleY(m, s[0].second));
            for (std::size_t p = 1; p < s.size(); ++p) cv.lineTo(scaleX(m, s[p].first + dx), scaleY(m, s[p].second));
        }
    }
}

}  // namespace

void strokeNumbers(Model& m, ui::Canvas& cv) {
    m.plotShiftX = 0;
    m.plotShiftY = 202;
    m.plotZoom = 3.0;
    cv.penMode = ui::PenMode::Copy;
    cv.penWidth = 5;
    m.plotPenColor = ui::rgb(0, 128, 0);
    cv.penColor = m.plotPenColor;
    strokeText(m, cv, std::to_string(m.stepsPerRun));
    cv.penColor = ui::kBlack;
    m.plotShiftX = 170;
    strokeText(m, cv, std::to_string(m.stepCount));
}

}  // namespace view
