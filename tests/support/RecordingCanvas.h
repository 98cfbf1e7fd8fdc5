/*
 * Every drawing override funnels into add, which snapshots the pen and brush fields inherited from
 * ui::Canvas at that moment, so a later colour change never alters logged entries. Tests read the
 * log in drawing order, either whole or filtered by kind through of.
 */
#pragma once
// A canvas that records every primitive with the pen and brush it was drawn
// with, so tests can check corner points and colours.
#include <string>
#include <vector>

#include "ui/Canvas.h"

namespace testing_support {

struct Primitive {
    std::string kind;  // "rectangle", "ellipse", "moveTo", "lineTo", "fillRect", "setPixel", "textOut"
    // moveTo, lineTo, setPixel and textOut store their single point as both corners.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ui::Color penColor = 0;
    int penWidth = 0;
    ui::PenStyle penStyle = ui::PenStyle::Solid;
    ui::Color brushColor = 0;
    ui::BrushStyle brushStyle = ui::BrushStyle::Solid;
    std::string text;
};

class RecordingCanvas : public ui::Canvas {
public:
    std::vector<Primitive> log;
    void clear() { log.clear(); }
    // Copies in log order.
    std::vector<Primitive> of(const std::string& kind) const {
        std::vector<Primitive> out;
        for (const auto& p : log)
            if (p.kind == kind) out.push_back(p);
        return out;
    }
    void rectangle(int x1, int y1, int x2, int y2) override { add("rectangle", x1, y1, x2, y2); }
    void ellipse(int x1, int y1, int x2, int y2) override { add("ellipse", x1, y1, x2, y2); }
    void moveTo(int x, int y) override { add("moveTo", x, y, x, y); }
    void lineTo(int x, int y) override { add("lineTo", x, y, x, y); }
    void fillRect(int x1, int y1, int x2, int y2) override { add("fillRect", x1, y1, x2, y2); }
    // Reads always report white; nothing drawn is kept as pixels.
    ui::Color pixel(int, int) override { return ui::kWhite; }
    void setPixel(int x, int y, ui::Color c) override {
        add("setPixel", x, y, x, y);
        // A pixel's own colour goes into penColor, replacing the pen colour add recorded.
        log.back().penColor = c;
    }
    // The three trailing arguments are dropped; only the point and text are logged.
    void textOut(int x, int y, const std::string& t, int, bool, int) override {
        add("textOut", x, y, x, y);
        log.back().text = t;
    }

private:
    void add(const char* kind, int x1, int y1, int x2, int y2) {
        Primitive p;
        p.kind = kind;
        p.x1 = x1;
        p.y1 = y1;
        p.x2 = x2;
        p.y2 = y2;
        p.penColor = penColor;
        p.penWidth = penWidth;
        p.penStyle = penStyle;
        p.brushColor = brushColor;
        p.brushStyle = brushStyle;
        log.push_back(p);
    }
};

}  // namespace testing_support
