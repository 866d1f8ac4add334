#pragma once

#include "buffercanvas.h"

namespace lens {

// The display surface PaintBox1 as every front end keeps it: a drawing
// layer over the reference picture. Drawing while the display is covered
// (by an information page, or a minimised window) leaves no trace, and
// every repaint (refresh) leaves the brush solid in the colour stored for
// the panel beneath.
class DisplayLayer : public BufferCanvas {
public:
    static constexpr Colour RepaintBrushColour = 0x666666;

    void refresh() override
    {
        BufferCanvas::refresh();
        brush = Brush{RepaintBrushColour, BrushStyle::Solid};
    }

    void setCovered(bool covered) { covered_ = covered; }
    // True once after each change, so that a front end copies the layer to
    // the screen only when there is something new.
    bool takeChange()
    {
        const bool changed = changed_;
        changed_ = false;
        return changed;
    }

protected:
    // A window may know better when its display is out of sight.
    virtual bool covered() const { return covered_; }
    bool drawable() const override { return !covered(); }
    void changed() override { changed_ = true; }

private:
    bool covered_ = false;
    bool changed_ = false;
};

} // namespace lens
