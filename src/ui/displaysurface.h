#pragma once

#include "lens/displaylayer.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The display surface over the reference picture. Drawing on it is not
// retained by the window: it lives in the core's transparent layer until
// the next wipe (refresh), after which the pictures beneath show again.
// The widget lies above the lens marker, so drawing covers the marker
// until then.
class DisplaySurface : public QWidget, public lens::DisplayLayer {
    Q_OBJECT
public:
    explicit DisplaySurface(QWidget *parent);

    // While this says the surface is out of sight, drawing leaves no trace.
    void setHiddenTest(std::function<bool()> hidden) { hidden_ = std::move(hidden); }

    // The drawing layer as a QImage, without copying.
    QImage layer() const;

protected:
    bool covered() const override;
    void changed() override;
    void paintEvent(QPaintEvent *) override;

private:
    std::function<bool()> hidden_;
};
