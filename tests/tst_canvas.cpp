// The buffer canvas against Qt's own painting: the ellipses pixel for pixel
// as QPainter draws them without antialiasing, the dotted outline by its
// rule on a QPainter mask, lines, pictures and the hooks.

#include "lens/buffercanvas.h"
#include "lensqt/imageview.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace lens;

Q_DECLARE_METATYPE(lens::PenStyle)
Q_DECLARE_METATYPE(lens::BrushStyle)

namespace {

constexpr int Width = Picture::Width, Height = Picture::Height;
constexpr int RingRadius = 95; // the Einstein ring of the model's lens [pixels]
constexpr int StarAtX = StarX, StarAtY = StarY; // where the overlays centre

QRgb Word(Colour c)
{
    return 0xFF000000u | c;
}

QImage Transparent()
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Every third pixel of Qt's solid outline of the box, in order around its
// centre, painted without touching the gaps.
void PaintDots(QImage &image, const QRect &box)
{
    QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(QRect(0, 0, box.width() - 1, box.height() - 1));
    painter.end();

    std::vector<std::pair<double, QPoint>> outline;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(mask.pixel(x, y)))
                outline.emplace_back(std::atan2(y - (box.height() - 1) / 2.0, x - (box.width() - 1) / 2.0),
                                     QPoint(x, y));
    std::sort(outline.begin(), outline.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t k = 0; k < outline.size(); k += 3) {
        const QPoint p = box.topLeft() + outline[k].second;
        if (image.rect().contains(p))
            image.setPixel(p, Word(Silver));
    }
}

// The reference ellipse over the box [l, r) x [t, b): a Silver pen and a
// Gray brush, with Qt's outline or the dots.
void PaintEllipse(QImage &image, const QRect &box, PenStyle pen, BrushStyle brush)
{
    QPainter painter(&image);
    painter.setPen(pen == PenStyle::Solid ? QPen(QColor::fromRgb(Word(Silver)), 1) : QPen(Qt::NoPen));
    painter.setBrush(brush == BrushStyle::Solid ? QBrush(QColor::fromRgb(Word(Gray))) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
    painter.end();
    if (pen == PenStyle::Dot)
        PaintDots(image, box);
}

void DrawEllipse(BufferCanvas &canvas, const QRect &box, PenStyle pen, BrushStyle brush)
{
    canvas.pen = Pen{Silver, pen, 1};
    canvas.brush = Brush{Gray, brush};
    canvas.ellipse(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
}

// Empty when the canvas holds exactly the expected pixels, else where and
// how they first differ.
QString Difference(const QImage &drawn, const std::uint32_t *actual)
{
    // In the canvas's byte order.
    const QImage expected = drawn.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < Height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        if (std::memcmp(row, actual + y * Width, Width * sizeof(QRgb)) == 0)
            continue;
        for (int x = 0; x < Width; ++x)
            if (row[x] != actual[y * Width + x])
                return QStringLiteral("(%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual[y * Width + x], 8, 16, QLatin1Char('0'))
                    .arg(row[x], 8, 16, QLatin1Char('0'));
    }
    return {};
}

// The ellipse drawn alone on a fresh canvas and by Qt agree.
QString EllipseDifference(BufferCanvas &canvas, const QRect &box, PenStyle pen, BrushStyle brush)
{
    canvas.refresh();
    DrawEllipse(canvas, box, pen, brush);
    QImage expected = Transparent();
    PaintEllipse(expected, box, pen, brush);
    const QString difference = Difference(expected, canvas.pixels());
    if (difference.isEmpty())
        return {};
    return QStringLiteral("box %1 x %2 at (%3, %4): %5")
        .arg(box.width())
        .arg(box.height())
        .arg(box.left())
        .arg(box.top())
        .arg(difference);
}

Picture Pattern()
{
    Picture picture;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            picture.setPixel(x, y, Colour((x * 2654435761u) ^ (y * 40503u)) & 0xFFFFFF);
    return picture;
}

class CountingCanvas : public BufferCanvas {
public:
    bool shown = true;
    int changes = 0;

protected:
    bool drawable() const override { return shown; }
    void changed() override { ++changes; }
};

} // namespace

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void circlesMatchPainter_data();
    void circlesMatchPainter();
    void flatEllipsesMatchPainter_data();
    void flatEllipsesMatchPainter();
    void dottedRingAcrossLensRange_data();
    void dottedRingAcrossLensRange();
    void dottedEllipsesOfChangingSize();
    void lensMarker();
    void lines_data();
    void lines();
    void pictureAndRefresh();
    void hooks();
};

// Where a box of size s goes: its top left corner at anchor - s * share.
void TestCanvas::circlesMatchPainter_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPointF>("share");
    QTest::addColumn<BrushStyle>("brush");
    const struct {
        const char *name;
        QPoint anchor;
        QPointF share;
    } placements[] = {
        {"centred", {StarAtX, StarAtY}, {0.5, 0.5}},
        {"clipped left", {0, StarAtY}, {0.3, 0.5}},
        {"clipped right", {Width, StarAtY}, {0.6, 0.5}},
        {"clipped top", {StarAtX, 0}, {0.5, 0.3}},
        {"clipped bottom", {StarAtX, Height}, {0.5, 0.6}},
        {"clipped top left", {0, 0}, {0.5, 0.5}},
        {"clipped bottom right", {Width, Height}, {0.5, 0.5}},
    };
    for (const auto &p : placements) {
        QTest::addRow("%s, gray brush", p.name) << p.anchor << p.share << BrushStyle::Solid;
        QTest::addRow("%s, clear brush", p.name) << p.anchor << p.share << BrushStyle::Clear;
    }
}

void TestCanvas::circlesMatchPainter()
{
    QFETCH(QPoint, anchor);
    QFETCH(QPointF, share);
    QFETCH(BrushStyle, brush);
    BufferCanvas canvas;
    for (int size = 2; size <= 400; ++size) {
        const QPoint corner = anchor - QPoint(int(size * share.x()), int(size * share.y()));
        const QString difference = EllipseDifference(canvas, QRect(corner, QSize(size, size)), PenStyle::Solid, brush);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestCanvas::flatEllipsesMatchPainter_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<BrushStyle>("brush");
    QTest::addRow("gray brush") << QPoint(300, 150) << BrushStyle::Solid;
    QTest::addRow("clear brush") << QPoint(300, 150) << BrushStyle::Clear;
    QTest::addRow("clipped top left, gray brush") << QPoint(-17, -11) << BrushStyle::Solid;
    QTest::addRow("clipped bottom right, clear brush") << QPoint(Width - 23, Height - 19) << BrushStyle::Clear;
}

// Every box up to 48 x 48, the one pixel thin ones included, and a few long ones.
void TestCanvas::flatEllipsesMatchPainter()
{
    QFETCH(QPoint, corner);
    QFETCH(BrushStyle, brush);
    BufferCanvas canvas;
    std::vector<QSize> sizes = {{400, 13}, {13, 400}, {700, 61}, {190, 95}, {1, 400}, {700, 1}};
    for (int w = 1; w <= 48; ++w)
        for (int h = 1; h <= 48; ++h)
            sizes.emplace_back(w, h);
    for (const QSize &size : sizes) {
        const QString difference = EllipseDifference(canvas, QRect(corner, size), PenStyle::Solid, brush);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestCanvas::dottedRingAcrossLensRange_data()
{
    QTest::addColumn<BrushStyle>("brush");
    QTest::addRow("clear brush") << BrushStyle::Clear;
    QTest::addRow("gray brush") << BrushStyle::Solid;
}

// The ring around every lens position on a grid over the scroll range,
// clipped where it reaches past the picture.
void TestCanvas::dottedRingAcrossLensRange()
{
    QFETCH(BrushStyle, brush);
    BufferCanvas canvas;
    for (int dx = -323; dx <= 323; dx += 17) {
        for (int dy = -114; dy <= 114; dy += 12) {
            const QRect box(StarAtX + dx - RingRadius, StarAtY + dy - RingRadius, 2 * RingRadius, 2 * RingRadius);
            const QString difference = EllipseDifference(canvas, box, PenStyle::Dot, brush);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }
}

// The dots are kept per size: every circle in turn, the odd ones clipped,
// then flat boxes that share one side with the box before, each need their
// own. In a box 3 wide, pixels at equal angles decide which are dots.
void TestCanvas::dottedEllipsesOfChangingSize()
{
    BufferCanvas canvas;
    std::vector<QRect> boxes;
    for (int size = 2; size <= 400; ++size) {
        const QPoint corner =
            size % 2 ? QPoint(Width - size / 3, -size / 4) : QPoint(StarAtX - size / 2, StarAtY - size / 2);
        boxes.emplace_back(corner, QSize(size, size));
    }
    for (const QSize &size : {QSize(57, 31), QSize(57, 45), QSize(31, 45), QSize(3, 17), QSize(3, 22), QSize(190, 190),
                              QSize(1, 9), QSize(9, 1), QSize(2, 1)})
        boxes.emplace_back(QPoint(StarAtX - size.width() / 2, StarAtY - size.height() / 2), size);
    for (const QRect &box : boxes) {
        const QString difference = EllipseDifference(canvas, box, PenStyle::Dot, BrushStyle::Clear);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

// The marker's corners come bottom left first; its disc is 28 outline and
// 69 fill pixels.
void TestCanvas::lensMarker()
{
    BufferCanvas canvas;
    canvas.pen = Pen{Silver, PenStyle::Solid, 1};
    canvas.brush = Brush{Gray, BrushStyle::Solid};
    canvas.ellipse(StarAtX - 5, StarAtY + 6, StarAtX + 6, StarAtY - 5);

    QImage expected = Transparent();
    PaintEllipse(expected, QRect(StarAtX - 5, StarAtY - 5, 11, 11), PenStyle::Solid, BrushStyle::Solid);
    QVERIFY2(Difference(expected, canvas.pixels()).isEmpty(), qPrintable(Difference(expected, canvas.pixels())));
    const std::uint32_t *begin = canvas.pixels(), *end = begin + Width * Height;
    QCOMPARE(std::count(begin, end, Word(Silver)), 28);
    QCOMPARE(std::count(begin, end, Word(Gray)), 69);
    QCOMPARE(std::count(begin, end, 0u), Width * Height - 97);
}

void TestCanvas::lines_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<PenStyle>("style");
    QTest::addColumn<QList<QPoint>>("expected");
    const auto run = [](QPoint first, QPoint step, int count) {
        QList<QPoint> points;
        for (int k = 0; k < count; ++k)
            points.append(first + k * step);
        return points;
    };
    QTest::addRow("vertical axis") << QPoint(StarAtX, 1) << QPoint(StarAtX, Height) << PenStyle::Solid
                                   << run({StarAtX, 1}, {0, 1}, Height - 1);
    QTest::addRow("horizontal axis past the edge")
        << QPoint(1, StarAtY) << QPoint(1000, StarAtY) << PenStyle::Solid << run({1, StarAtY}, {1, 0}, Width - 1);
    QTest::addRow("dotted, leaving the picture")
        << QPoint(670, 5) << QPoint(720, 5) << PenStyle::Dot << run({670, 5}, {3, 0}, 10);
    QTest::addRow("dotted diagonal, backwards")
        << QPoint(40, 40) << QPoint(10, 10) << PenStyle::Dot << run({40, 40}, {-3, -3}, 10);
    QTest::addRow("shallow") << QPoint(0, 0) << QPoint(5, 2) << PenStyle::Solid
                             << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
    QTest::addRow("A equals B") << QPoint(9, 9) << QPoint(9, 9) << PenStyle::Solid << QList<QPoint>{};
}

void TestCanvas::lines()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(PenStyle, style);
    QFETCH(QList<QPoint>, expected);
    BufferCanvas canvas;
    canvas.pen = Pen{Gray, style, 1};
    canvas.line(from.x(), from.y(), to.x(), to.y());

    QImage image = Transparent();
    for (const QPoint &p : expected)
        image.setPixel(p, Word(Gray));
    QVERIFY2(Difference(image, canvas.pixels()).isEmpty(), qPrintable(Difference(image, canvas.pixels())));
    QVERIFY(!canvas.blank());
}

// A picture covers everything; the dotted ring's gaps keep it; refresh
// leaves nothing.
void TestCanvas::pictureAndRefresh()
{
    const Picture picture = Pattern();
    BufferCanvas canvas;
    QVERIFY(canvas.blank());
    QVERIFY(!canvas.opaque());

    canvas.drawPicture(picture);
    QVERIFY(std::equal(canvas.pixels(), canvas.pixels() + Width * Height, picture.bits()));
    QVERIFY(!canvas.blank());
    QVERIFY(canvas.opaque());

    const QRect ring(StarAtX - 300 - RingRadius, StarAtY - RingRadius, 2 * RingRadius, 2 * RingRadius);
    DrawEllipse(canvas, ring, PenStyle::Dot, BrushStyle::Clear);
    QImage expected = lensqt::ImageView(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PaintEllipse(expected, ring, PenStyle::Dot, BrushStyle::Clear);
    QVERIFY2(Difference(expected, canvas.pixels()).isEmpty(), qPrintable(Difference(expected, canvas.pixels())));

    canvas.refresh();
    QVERIFY(std::all_of(canvas.pixels(), canvas.pixels() + Width * Height, [](std::uint32_t w) { return w == 0; }));
    QVERIFY(canvas.blank());
    QVERIFY(!canvas.opaque());
}

// A hidden canvas draws nothing and reports nothing but refreshes; a shown
// one reports each drawing, but not an ellipse without a box.
void TestCanvas::hooks()
{
    CountingCanvas canvas;
    canvas.shown = false;
    canvas.drawPicture(Pattern());
    canvas.ellipse(10, 10, 50, 50);
    canvas.line(0, 0, 100, 100);
    QCOMPARE(canvas.changes, 0);
    QVERIFY(canvas.blank());
    QVERIFY(std::all_of(canvas.pixels(), canvas.pixels() + Width * Height, [](std::uint32_t w) { return w == 0; }));

    canvas.refresh();
    QCOMPARE(canvas.changes, 1);

    canvas.shown = true;
    canvas.ellipse(10, 10, 10, 50);
    canvas.ellipse(10, 10, 50, 10);
    QCOMPARE(canvas.changes, 1);
    QVERIFY(canvas.blank());
    canvas.ellipse(10, 10, 50, 50);
    canvas.line(0, 0, 100, 100);
    canvas.drawPicture(Pattern());
    QCOMPARE(canvas.changes, 4);
    QVERIFY(!canvas.blank());
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
