#pragma once

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace lens {

// A canvas on a buffer in memory, picture-sized unless asked smaller (never
// larger), drawn pixel for pixel as the window's display shows it: no
// antialiasing, ellipses within their box less the right column and bottom
// row, lines from A up to B, every pen one pixel wide. Starts, and after
// refresh() stays, fully transparent.
class BufferCanvas : public Canvas {
public:
    explicit BufferCanvas(int width = Picture::Width, int height = Picture::Height);

    void refresh() override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void line(int x1, int y1, int x2, int y2) override;
    void drawPicture(const Picture &picture) override;

    // width() x height() premultiplied words in the picture's byte order,
    // row after row: 0 where nothing is drawn, an opaque word where
    // something is.
    const std::uint32_t *pixels() const { return pixels_.data(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Nothing drawn since the last refresh; a picture covers all of it.
    bool blank() const { return blank_; }
    bool opaque() const { return opaque_; }

protected:
    // For a canvas on screen: drawing may be suppressed, and every change
    // is reported so that it can be shown.
    virtual bool drawable() const { return true; }
    virtual void changed() {}

private:
    struct Dot {
        int x, y;
    };
    static std::vector<Dot> dottedOutline(int width, int height);
    void span(int x, int y, int length, std::uint32_t word);

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    bool blank_ = true;
    bool opaque_ = false;
    // The dots of the last dotted ellipse's outline, relative to its box.
    int dotsWidth_ = -1;
    int dotsHeight_ = -1;
    std::vector<Dot> dots_;
};

} // namespace lens
