#pragma once

#include "lens/canvas.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The display surface over the reference picture. Drawing on it is not
// retained by the window: it lives in a transparent layer until the next
// wipe (refresh), after which the pictures beneath show again. The layer
// lies above the lens marker, so drawing covers the marker until then.
class DisplaySurface : public QWidget, public lens::Canvas {
    Q_OBJECT
public:
    // The colour stored for the panel beneath; every repaint leaves the
    // brush solid in it.
    static constexpr lens::Colour RepaintBrushColour = 0x666666;

    explicit DisplaySurface(QWidget *parent);

    // While this says the surface is out of sight, drawing leaves no trace.
    void setHiddenTest(std::function<bool()> hidden) { hidden_ = std::move(hidden); }

    void refresh() override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void line(int x1, int y1, int x2, int y2) override;
    void drawPicture(const lens::Picture &picture) override;

    const QImage &layer() const { return layer_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool drawable() const;
    void dotOutline(const QRect &box);

    QImage layer_;
    std::function<bool()> hidden_;
};
