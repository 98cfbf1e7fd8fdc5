#pragma once
// A ui::Canvas drawing into a QImage. Needs only QtGui, so the command line
// can use it to write pictures; text needs a QGuiApplication (for fonts).
#include <cstdint>
#include <functional>
#include <string>

#include <QImage>
#include <QRect>
#include <QTransform>

#include "ui/Canvas.h"

class QPainter;

namespace qt {

QColor toQColor(ui::Color c);
ui::Color fromQColor(const QColor& c);

class QtCanvas : public ui::Canvas {
public:
    explicit QtCanvas(int width, int height, ui::Color background = ui::kButtonFace);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    bool savePng(const std::string& path) const;

    // Fill the whole image (no change of pen or brush).
    void clearTo(ui::Color c);
    // Make the whole image transparent (a picture laid over other widgets).
    void clearTransparent();
    // Drawing coordinates times (sx, sy) are the image's pixels: a picture
    // drawn at the size it is shown, so that its text stays sharp. The
    // changed area (takeDirty) is in the image's pixels.
    void setScale(double sx, double sy) { view_ = QTransform::fromScale(sx, sy); }
    // Counts the changes, so a view that copies the picture knows when to.
    std::uint64_t changes() const { return changes_; }

    // The area changed since the last takeDirty(); onDirty runs when it turns
    // from empty to non-empty, so a view can schedule one repaint.
    std::function<void()> onDirty;
    QRect takeDirty();

    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void fillRect(int x1, int y1, int x2, int y2) override;
    ui::Color pixel(int x, int y) override;
    void setPixel(int x, int y, ui::Color c) override;
    void textOut(int x, int y, const std::string& text, int pixels = 12, bool bold = false,
                 int angle = 0) override;

private:
    void setUp(QPainter& p, bool withPen, bool withBrush) const;
    // The image's pixel of a drawing coordinate.
    QPoint toImage(int x, int y) const { return view_.map(QPoint(x, y)); }
    void touched(const QRect& r);
    int penMargin() const { return penWidth > 1 ? penWidth : 1; }

    QImage image_;
    QTransform view_;
    QRect dirty_;
    std::uint64_t changes_ = 0;
    int penX_ = 0, penY_ = 0;
};

}  // namespace qt
