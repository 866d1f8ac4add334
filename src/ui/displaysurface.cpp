/*
 * Paints the core's drawing layer over the widgets beneath; changed() schedules the repaint, which
 * paintEvent() answers from a view of that same layer.
 */
#include "displaysurface.h"

#include "lensqt/imageview.h"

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

bool DisplaySurface::covered() const
{
    return hidden_ && hidden_();
}

// Once a picture covers the layer, Qt need not paint what lies beneath.
void DisplaySurface::changed()
{
    DisplayLayer::changed();
    setAttribute(Qt::WA_OpaquePaintEvent, opaque());
    update();
}

void DisplaySurface::paintEvent(QPaintEvent *event)
{
    if (blank())
        return;
    QPainter painter(this);
    // Source mode copies the pixels instead of blending them, as Qt has then painted nothing
    // beneath for them to blend with.
    if (opaque())
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(event->rect(), layer(), event->rect());
}
