/*
 * Shows what was drawn on the canvas as a widget layer that lets mouse events through, painting
 * only the exposed part and nothing while the canvas is blank.
 */
#include "displaysurface.h"

#include "imageview.h"

#include <QPaintEvent>
#include <QPainter>

DisplaySurface::DisplaySurface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QImage DisplaySurface::layer() const
{
    return lensqt::LayerView(*this);
}

bool DisplaySurface::drawable() const
{
    // Without a hidden test the surface counts as visible.
    return !(hidden_ && hidden_());
}

void DisplaySurface::refresh()
{
    BufferCanvas::refresh();
    brush = lens::Brush{RepaintBrushColour, lens::BrushStyle::Solid};
}

// Once a picture covers the layer, Qt need not paint what lies beneath.
void DisplaySurface::changed()
{
    setAttribute(Qt::WA_OpaquePaintEvent, opaque());
    update();
}

void DisplaySurface::paintEvent(QPaintEvent *event)
{
    if (blank())
        return;
    QPainter painter(this);
    // An opaque layer replaces the pixels directly, which saves blending.
    if (opaque())
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(event->rect(), layer(), event->rect());
}
