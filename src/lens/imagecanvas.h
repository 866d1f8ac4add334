#pragma once

#include "canvas.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <vector>

class QRect;

namespace lens {

// A canvas on a picture-sized image in memory, drawn pixel for pixel as the
// window's display shows it: no antialiasing, ellipses within their box
// less the right column and bottom row, lines from A up to B. Starts, and
// after refresh() stays, fully transparent.
class ImageCanvas : public Canvas {
public:
    ImageCanvas();

    void refresh() override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void line(int x1, int y1, int x2, int y2) override;
    void drawPicture(const Picture &picture) override;

    // Premultiplied ARGB; opaque wherever something was drawn.
    const QImage &image() const { return image_; }
    // Nothing drawn since the last refresh; a picture covers all of it.
    bool blank() const { return blank_; }
    bool opaque() const { return opaque_; }

protected:
    // For a canvas on screen: drawing may be suppressed, and every change
    // is reported so that it can be shown.
    virtual bool drawable() const { return true; }
    virtual void changed() {}

private:
    void dotOutline(const QRect &box);
    void setPixel(int x, int y, QRgb colour);

    QImage image_;
    bool blank_ = true;
    bool opaque_ = false;
    // The dots of the last dotted ellipse's outline, relative to its box.
    QSize dotsSize_;
    std::vector<QPoint> dots_;
};

} // namespace lens
