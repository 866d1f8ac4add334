#pragma once

#include <QFrame>
#include <QImage>
#include <QWidget>

// A picture control: shows its image pixel for pixel from the top-left.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(QWidget *parent, const QImage &image);
    const QImage &image() const { return image_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage image_;
};

// A shape control: a rectangle or a circle filling its bounds, framed by a
// one-pixel pen.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    enum class Figure { Rectangle, Circle };
    ShapeWidget(QWidget *parent, Figure figure, QColor brush, QColor pen = Qt::black);
    Figure figure() const { return figure_; }
    QColor brushColour() const { return brush_; }
    QColor penColour() const { return pen_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Figure figure_;
    QColor brush_;
    QColor pen_;
};

// A panel: a raised one-pixel bevel around a plain background. Its stored
// colour shows only under the default look; the visual style replaces it.
class Panel : public QFrame {
    Q_OBJECT
public:
    Panel(QWidget *parent, QColor storedColour);
    QColor storedColour() const { return stored_; }

private:
    QColor stored_;
};
