/*
 * Implements ui::Canvas over a QImage. Each drawing call opens its own QPainter on image_ and lets
 * setUp apply the view_ scale, pen, brush and pen mode. It then passes the area in drawing
 * coordinates that it may have changed to touched(). touched() maps that area into image pixels,
 * clips it, counts the change and merges it into dirty_, calling onDirty only when dirty_ was
 * empty. moveTo and lineTo share the pen position penX_/penY_.
 */
#include "qt/QtCanvas.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include "files/Replace.h"

namespace qt {

// The low byte of a ui::Color is red, the next green and the third blue; any higher bits are
// dropped.
QColor toQColor(ui::Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

ui::Color fromQColor(const QColor& c) { return ui::rgb(c.red(), c.green(), c.blue()); }

QtCanvas::QtCanvas(int width, int height, ui::Color background)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32) {
    image_.fill(toQColor(background));
}

bool QtCanvas::savePng(const std::string& path) const {
    // Encoded whole in memory first, then put in the file's place: a write
    // that fails (a full disk) says so and leaves the old picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // An encoder that writes no bytes counts as a failure, so an empty file never takes the old
    // picture's place.
    if (!buffer.open(QIODevice::WriteOnly) || !image_.save(&buffer, "PNG") || bytes.isEmpty()) return false;
    return files::replaceFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void QtCanvas::clearTo(ui::Color c) {
    image_.fill(toQColor(c));
    touched(image_.rect());
}

void QtCanvas::clearTransparent() {
    // An RGB32 image has no alpha channel, so a premultiplied image of the same size replaces it;
    // the fill then covers every pixel anyway.
    if (image_.format() != QImage::Format_ARGB32_Premultiplied)
        image_ = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    touched(image_.rect());
}

// Emptying dirty_ here is what lets the next touched() call onDirty again.
QRect QtCanvas::takeDirty() { return std::exchange(dirty_, QRect()); }

void QtCanvas::touched(const QRect& r) {
    // Under a scale, the mapped area is widened by a pixel on each side to cover rounding at
    // fractional edges; clipping to the image keeps drawing off the canvas from counting as a
    // change.
    const QRect clipped = (view_.isIdentity() ? r : view_.mapRect(r).adjusted(-1, -1, 1, 1)).intersected(image_.rect());
    if (clipped.isEmpty()) return;
    ++changes_;
    const bool wasClean = dirty_.isEmpty();
    dirty_ |= clipped;
    if (wasClean && onDirty) onDirty();
}

void QtCanvas::setUp(QPainter& p, bool withPen, bool withBrush) const {
    p.setTransform(view_);
    // Pixel-exact shapes, as the picture is read back pixel by pixel.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (withPen && penStyle == ui::PenStyle::Solid) {
        QPen pen(toQColor(penColor));
        pen.setWidth(std::max(penWidth, 1));
        // Thin lines leave out their last point; wide ones end round.
        pen.setCapStyle(penWidth > 1 ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(penWidth > 1 ? Qt::RoundJoin : Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    if (withBrush && brushStyle == ui::BrushStyle::Solid) p.setBrush(toQColor(brushColor));
    else p.setBrush(Qt::NoBrush);
    // Any mode other than copy combines with what is there (an inverting pen).
    if (penMode != ui::PenMode::Copy) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
}

namespace {
// Corner points to a rectangle that leaves out its right and bottom edges.
QRect span(int x1, int y1, int x2, int y2) {
    // Corners may come in any order: (5, 8, 2, 5) becomes QRect(2, 5, 3, 3), which covers pixels 2
    // to 4 across and 5 to 7 down; equal corners give an empty rectangle, which callers skip.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}
}  // namespace

void QtCanvas::rectangle(int x1, int y1, int x2, int y2) {
    const QRect r = span(x1, y1, x2, y2);
    if (r.isEmpty()) return;
    QPainter p(&image_);
    setUp(p, true, true);
    if (brushStyle == ui::BrushStyle::Solid) {
        // The fill comes first so that the outline drawn next lies over it.
        p.fillRect(r, p.brush());
    }
    if (penStyle == ui::PenStyle::Solid) {
        p.setBrush(Qt::NoBrush);
        // QPainter's outline of a QRect reaches one pixel past its width and height; shrinking by
        // one keeps it on r's last column and row.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // A pen wider than one pixel can reach past r by up to its width.
    touched(r.adjusted(-penMargin(), -penMargin(), penMargin(), penMargin()));
}

void QtCanvas::ellipse(int x1, int y1, int x2, int y2) {
    const QRect r = span(x1, y1, x2, y2);
    if (r.isEmpty()) return;
    QPainter p(&image_);
    setUp(p, true, true);
    // With a pen, the ellipse sits in r shrunk by one, like the outline in rectangle(); without
    // one, the brush fills the whole of r.
    if (penStyle == ui::PenStyle::Solid) p.drawEllipse(r.adjusted(0, 0, -1, -1));
    else p.drawEllipse(QRectF(r));
    touched(r.adjusted(-penMargin(), -penMargin(), penMargin(), penMargin()));
}

void QtCanvas::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void QtCanvas::lineTo(int x, int y) {
    // A pen that is not solid draws nothing but still moves the pen position below.
    if (penStyle == ui::PenStyle::Solid) {
        QPainter p(&image_);
        setUp(p, true, false);
        p.drawLine(penX_, penY_, x, y);
        const int m = penMargin();
        touched(QRect(QPoint(std::min(penX_, x), std::min(penY_, y)), QPoint(std::max(penX_, x), std::max(penY_, y)))
                    .adjusted(-m, -m, m, m));
    }
    penX_ = x;
    penY_ = y;
}

void QtCanvas::fillRect(int x1, int y1, int x2, int y2) {
    const QRect r = span(x1, y1, x2, y2);
    if (r.isEmpty() || brushStyle != ui::BrushStyle::Solid) return;
    // In copy mode the brush colour goes straight in; other modes draw the rectangle without a pen
    // through setUp's combining mode.
    if (penMode == ui::PenMode::Copy) {
        QPainter p(&image_);
        p.setTransform(view_);
        p.fillRect(r, toQColor(brushColor));
    } else {
        QPainter p(&image_);
        setUp(p, false, true);
        p.drawRect(r);
    }
    touched(r);
}

ui::Color QtCanvas::pixel(int x, int y) {
    const QPoint at = toImage(x, y);
    if (!image_.valid(at)) return ui::kWhite;
    return fromQColor(QColor(image_.pixel(at)));
}

void QtCanvas::setPixel(int x, int y, ui::Color c) {
    // Unscaled, the pixel is written directly and a point off the image changes nothing; scaled, a
    // filled 1×1 rectangle covers every image pixel that the drawing pixel maps to.
    if (view_.isIdentity()) {
        if (!image_.valid(x, y)) return;
        image_.setPixel(x, y, toQColor(c).rgb());
    } else {
        QPainter p(&image_);
        p.setTransform(view_);
        p.fillRect(QRect(x, y, 1, 1), toQColor(c));
    }
    touched(QRect(x, y, 1, 1));
}

void QtCanvas::textOut(int x, int y, const std::string& text, int pixels, bool bold, int angle) {
    if (text.empty()) return;
    QPainter p(&image_);
    setUp(p, false, false);
    QFont font = p.font();
    // A size of zero or less falls back to 12 pixels.
    font.setPixelSize(pixels > 0 ? pixels : 12);
    font.setBold(bold);
    p.setFont(font);
    // Text takes the pen colour even when the pen style is not solid.
    p.setPen(toQColor(penColor));
    p.translate(x, y);
    p.rotate(-angle);  // counter-clockwise on the screen
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm(font);
    // Drawing at the ascent makes (x, y) the top left of the text rather than its baseline.
    p.drawText(0, fm.ascent(), s);
    const QRect local(0, 0, fm.horizontalAdvance(s) + 2, fm.height() + 1);
    // In drawing coordinates: the text's own turn and place, not the view's.
    touched((QTransform().translate(x, y).rotate(-angle)).mapRect(local).adjusted(-1, -1, 1, 1));
}

}  // namespace qt
