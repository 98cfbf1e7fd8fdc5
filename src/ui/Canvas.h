#pragma once
// The drawing surface and its colours: all that the layers that draw need of
// the presentation layer, without its controls.
#include <cstdint>
#include <string>

namespace ui {

using Color = std::uint32_t;  // r + 256 g + 65536 b
constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kButtonFace = rgb(240, 240, 240);
constexpr Color kHighlight = rgb(0, 120, 215);  // the system highlight colour

// Drawing surface (the client area of a window).
enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };
enum class PenMode { Copy, Other };

class Canvas {
public:
    virtual ~Canvas() = default;
    Color penColor = kBlack;
    int penWidth = 1;
    PenStyle penStyle = PenStyle::Solid;
    PenMode penMode = PenMode::Copy;
    Color brushColor = kWhite;
    BrushStyle brushStyle = BrushStyle::Solid;

    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    virtual void fillRect(int x1, int y1, int x2, int y2) = 0;
    virtual Color pixel(int x, int y) = 0;
    virtual void setPixel(int x, int y, Color c) = 0;
    // Text with its top-left corner at (x, y) in the pen colour; angle in degrees,
    // counter-clockwise (90 writes upwards).
    virtual void textOut(int x, int y, const std::string& text, int pixels = 12, bool bold = false,
                         int angle = 0) = 0;
};

// Draws nothing; used when nothing is shown.
class NullCanvas : public Canvas {
public:
    void rectangle(int, int, int, int) override {}
    void ellipse(int, int, int, int) override {}
    void moveTo(int, int) override {}
    void lineTo(int, int) override {}
    void fillRect(int, int, int, int) override {}
    Color pixel(int, int) override { return kWhite; }
    void setPixel(int, int, Color) override {}
    void textOut(int, int, const std::string&, int, bool, int) override {}
};

}  // namespace ui
