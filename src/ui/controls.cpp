#include "controls.h"

#include <QPainter>

namespace {
// Without the visual style every panel shows the window colour.
const QColor DefaultPanelColour(65, 65, 65);
}

PictureBox::PictureBox(QWidget *parent, const QImage &image) : QWidget(parent), image_(image)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, image_);
}

ShapeWidget::ShapeWidget(QWidget *parent, Figure figure, QColor brush, QColor pen)
    : QWidget(parent), figure_(figure), brush_(brush), pen_(pen)
{
    // A rectangle covers its whole box, so nothing beneath needs painting
    // when it changes, as the progress bar does every few rows.
    setAttribute(Qt::WA_OpaquePaintEvent, figure == Figure::Rectangle);
}

// The figure covers the widget's box exactly, frame included: a rectangle
// of width 2 is nothing but its two frame columns.
void ShapeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    if (figure_ == Figure::Rectangle) {
        painter.fillRect(0, 0, w, h, pen_);
        if (w > 2 && h > 2)
            painter.fillRect(1, 1, w - 2, h - 2, brush_);
        return;
    }
    const int side = std::min(w, h);
    painter.setPen(QPen(pen_, 1));
    painter.setBrush(brush_);
    painter.drawEllipse(QRect((w - side) / 2, (h - side) / 2, side - 1, side - 1));
}

Panel::Panel(QWidget *parent, QColor storedColour) : QFrame(parent), stored_(storedColour)
{
    setProperty("panel", true);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, DefaultPanelColour);
    setPalette(p);
}
