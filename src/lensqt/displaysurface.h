#pragma once

#include "lens/buffercanvas.h"

#include <QImage>

#include <QWidget>

#include <functional>

// The display surface over the reference picture. Drawing on it is not
// retained by the window: it lives in a transparent layer until the next
// wipe (refresh), after which the pictures beneath show again. The layer
// lies above the lens marker, so drawing covers the marker until then.
class DisplaySurface : public QWidget, public lens::BufferCanvas {
    Q_OBJECT
public:
    // The colour stored for the panel beneath; every repaint leaves the
    // brush solid in it.
    static constexpr lens::Colour RepaintBrushColour = 0x666666;

    explicit DisplaySurface(QWidget *parent);

    // While this says the surface is out of sight, drawing leaves no trace.
    void setHiddenTest(std::function<bool()> hidden) { hidden_ = std::move(hidden); }

    void refresh() override;
    // The drawing layer as a QImage, without copying.
    QImage layer() const;

protected:
    bool drawable() const override;
    void changed() override;
    void paintEvent(QPaintEvent *) override;

private:
    std::function<bool()> hidden_;
};
