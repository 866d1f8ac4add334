#pragma once

#include "picture.h"

namespace lens {

enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };

struct Pen {
    Colour colour = Black;
    PenStyle style = PenStyle::Solid;
    int width = 1;
};

struct Brush {
    Colour colour = 0xFFFFFF;
    BrushStyle style = BrushStyle::Solid;
};

// The display surface as the simulation sees it. Drawing is not retained:
// refresh() wipes everything drawn and the reference picture shows again.
// The pen and brush stay set between operations, as on a real canvas.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void refresh() = 0;
    // Covers the box between the corners without its right column and
    // bottom row, whatever order the corners come in.
    virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
    // Includes (x1, y1), excludes (x2, y2).
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // Covers the surface pixel for pixel from (0, 0).
    virtual void drawPicture(const Picture &picture) = 0;

    Pen pen;
    Brush brush;
};

// A display where nothing shows: for runs without a window.
class NoDisplay : public Canvas {
public:
    void refresh() override {}
    void ellipse(int, int, int, int) override {}
    void line(int, int, int, int) override {}
    void drawPicture(const Picture &) override {}
};

} // namespace lens
