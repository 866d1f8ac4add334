// The buffer canvas against Qt's own painting: the ellipses pixel for pixel
// as QPainter draws them without antialiasing, the dotted outline by what
// it must be on QPainter's solid one, lines, pictures and the hooks.

#include "lens/buffercanvas.h"
#include "lens/overlays.h"
#include "lensqt/imageview.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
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

// The reference ellipse over the box [l, r) x [t, b): a Silver pen and a
// Gray brush. A dotted pen paints no outline here: Qt's dotted ellipse
// follows its stroker's path, not the pixels of its solid outline, so the
// dots are checked apart, against that outline.
void PaintEllipse(QImage &image, const QRect &box, PenStyle pen, BrushStyle brush)
{
    QPainter painter(&image);
    painter.setPen(pen == PenStyle::Solid ? QPen(QColor::fromRgb(Word(Silver)), 1) : QPen(Qt::NoPen));
    painter.setBrush(brush == BrushStyle::Solid ? QBrush(QColor::fromRgb(Word(Gray))) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
}

// Qt's solid outline of a box of this size at (0, 0).
QImage Outline(const QSize &size)
{
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(QRect(0, 0, size.width() - 1, size.height() - 1));
    return mask;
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

// Empty when the canvas shows `beneath` everywhere but on dots of the pen's
// colour, each a pixel of Qt's solid outline of the box; the dots go to
// `dots`, relative to the box, row by row.
QString DotsOver(const std::uint32_t *actual, const QImage &drawn, const QRect &box, std::vector<QPoint> &dots)
{
    // In the canvas's byte order.
    const QImage beneath = drawn.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage outline = Outline(box.size());
    dots.clear();
    for (int y = 0; y < Height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(beneath.constScanLine(y));
        if (std::memcmp(row, actual + y * Width, Width * sizeof(QRgb)) == 0)
            continue;
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t shown = actual[y * Width + x];
            const QPoint inBox = QPoint(x, y) - box.topLeft();
            if (shown == row[x])
                continue;
            if (shown == Word(Silver) && outline.rect().contains(inBox) && qAlpha(outline.pixel(inBox))) {
                dots.push_back(inBox);
                continue;
            }
            return QStringLiteral("box %1 x %2 at (%3, %4): (%5, %6) is %7, neither beneath nor a dot")
                .arg(box.width())
                .arg(box.height())
                .arg(box.left())
                .arg(box.top())
                .arg(x)
                .arg(y)
                .arg(shown, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// Qt's solid outline of a box of this size in order along the curve: each
// step to a neighbour not yet visited, sideways or up and down before
// diagonally. Empty if that walk does not close round every pixel.
std::vector<QPoint> WalkOutline(const QSize &size)
{
    const QImage outline = Outline(size);
    const auto on = [&](QPoint p) { return outline.rect().contains(p) && qAlpha(outline.pixel(p)) != 0; };
    std::vector<QPoint> all;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (on({x, y}))
                all.emplace_back(x, y);
    if (all.empty())
        return {};
    std::vector<QPoint> walk{all.front()};
    const auto index = [&](QPoint p) { return std::size_t(p.y() * size.width() + p.x()); };
    std::vector<bool> visited(std::size_t(size.width() * size.height()));
    visited[index(all.front())] = true;
    const QPoint steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (bool moved = true; moved;) {
        moved = false;
        for (const QPoint &step : steps) {
            const QPoint next = walk.back() + step;
            if (on(next) && !visited[index(next)]) {
                visited[index(next)] = true;
                walk.push_back(next);
                moved = true;
                break;
            }
        }
    }
    const QPoint closing = walk.back() - walk.front();
    if (walk.size() != all.size() || std::abs(closing.x()) > 1 || std::abs(closing.y()) > 1)
        return {};
    return walk;
}

// Empty when the dots are one pixel in three along the outline: a dot, two
// gaps, a dot, all the way round, but for one shorter gap where the count
// does not come out even.
QString RhythmMiss(const std::vector<QPoint> &dots, const QSize &size)
{
    const std::vector<QPoint> walk = WalkOutline(size);
    if (walk.empty())
        return QStringLiteral("the outline of %1 x %2 is no closed curve").arg(size.width()).arg(size.height());
    const int outline = int(walk.size()), expected = (outline + 2) / 3;
    if (int(dots.size()) != expected)
        return QStringLiteral("%1 dots on %2 outline pixels").arg(dots.size()).arg(outline);
    std::vector<int> along;
    for (int k = 0; k < outline; ++k)
        if (std::find(dots.begin(), dots.end(), walk[std::size_t(k)]) != dots.end())
            along.push_back(k);
    int shortGaps = 0;
    for (std::size_t k = 0; k < along.size(); ++k) {
        const int gap = (k + 1 < along.size() ? along[k + 1] : along.front() + outline) - along[k];
        if (gap > 3 || (gap < 3 && ++shortGaps > 1))
            return QStringLiteral("%1 x %2: a gap of %3 after outline pixel %4 of %5")
                .arg(size.width())
                .arg(size.height())
                .arg(gap - 1)
                .arg(along[k])
                .arg(outline);
    }
    return {};
}

// The dots of a box at `corner` that lie on the picture.
std::vector<QPoint> Visible(const std::vector<QPoint> &dots, const QPoint &corner)
{
    std::vector<QPoint> visible;
    for (const QPoint &dot : dots)
        if (QRect(0, 0, Width, Height).contains(dot + corner))
            visible.push_back(dot);
    return visible;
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
// clipped where it reaches past the picture: the brush's fill as Qt paints
// it, and over it the dots of the ring around the star, moved along.
void TestCanvas::dottedRingAcrossLensRange()
{
    QFETCH(BrushStyle, brush);
    BufferCanvas canvas;
    std::vector<QPoint> centred, dots;
    const auto draw = [&](const QRect &box) {
        canvas.refresh();
        DrawEllipse(canvas, box, PenStyle::Dot, brush);
        QImage beneath = Transparent();
        PaintEllipse(beneath, box, PenStyle::Dot, brush);
        return DotsOver(canvas.pixels(), beneath, box, dots);
    };
    const QSize size(2 * RingRadius, 2 * RingRadius);
    QString difference = draw(QRect(QPoint(StarAtX - RingRadius, StarAtY - RingRadius), size));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    difference = RhythmMiss(dots, size);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    centred = dots;
    for (int dx = -323; dx <= 323; dx += 17) {
        for (int dy = -114; dy <= 114; dy += 12) {
            const QRect box(QPoint(StarAtX + dx - RingRadius, StarAtY + dy - RingRadius), size);
            difference = draw(box);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
            QVERIFY2(dots == Visible(centred, box.topLeft()), qPrintable(QString("at %1, %2").arg(dx).arg(dy)));
        }
    }
}

// Every circle in turn, then flat boxes: the dots one pixel in three of
// Qt's outline, along it where it is a circle. The dots are kept per size:
// the odd circles are drawn clipped as well, and each flat box shares one
// side with the one before, so that a size mistaken for the last one shows.
void TestCanvas::dottedEllipsesOfChangingSize()
{
    BufferCanvas canvas;
    std::vector<QPoint> dots;
    const auto draw = [&](const QRect &box) {
        canvas.refresh();
        DrawEllipse(canvas, box, PenStyle::Dot, BrushStyle::Clear);
        return DotsOver(canvas.pixels(), Transparent(), box, dots);
    };
    for (int size = 2; size <= 400; ++size) {
        const QRect box(QPoint(StarAtX - size / 2, StarAtY - size / 2), QSize(size, size));
        QString difference = draw(box);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        difference = RhythmMiss(dots, box.size());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        if (size % 2 == 0)
            continue;
        const std::vector<QPoint> centred = dots;
        const QRect clipped(QPoint(Width - size / 3, -size / 4), box.size());
        difference = draw(clipped);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QVERIFY2(dots == Visible(centred, clipped.topLeft()), qPrintable(QString("size %1 clipped").arg(size)));
    }
    for (const QSize &size : {QSize(57, 31), QSize(57, 45), QSize(31, 45), QSize(3, 17), QSize(3, 22), QSize(190, 190),
                              QSize(1, 9), QSize(9, 1), QSize(2, 1)}) {
        const QRect box(QPoint(StarAtX - size.width() / 2, StarAtY - size.height() / 2), size);
        const QString difference = draw(box);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const QImage outline = Outline(size);
        int pixels = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                pixels += qAlpha(outline.pixel(x, y)) != 0;
        QVERIFY2(int(dots.size()) == (pixels + 2) / 3,
                 qPrintable(QString("%1 dots on %2 outline pixels of %3 x %4")
                                .arg(dots.size())
                                .arg(pixels)
                                .arg(size.width())
                                .arg(size.height())));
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

    // The shape's figure, drawn on a canvas of its own size, is the same
    // disc; drawing past a small canvas's edges is clipped.
    BufferCanvas corner;
    corner.pen = canvas.pen;
    corner.brush = canvas.brush;
    corner.ellipse(0, 0, LensMarkerSize, LensMarkerSize);
    std::vector<std::uint32_t> expectedFigure;
    for (int y = 0; y < LensMarkerSize; ++y)
        expectedFigure.insert(expectedFigure.end(), corner.pixels() + y * Width,
                              corner.pixels() + y * Width + LensMarkerSize);
    QCOMPARE(LensMarkerFigure(), expectedFigure);
    BufferCanvas small(LensMarkerSize, LensMarkerSize);
    small.pen = canvas.pen;
    small.line(-3, 5, 20, 5);
    QCOMPARE(std::count(small.pixels(), small.pixels() + LensMarkerSize * LensMarkerSize, Word(Silver)),
             LensMarkerSize);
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
    std::vector<QPoint> dots, onBlank;
    const QImage beneath = lensqt::ImageView(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QString difference = DotsOver(canvas.pixels(), beneath, ring, dots);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    BufferCanvas blank;
    DrawEllipse(blank, ring, PenStyle::Dot, BrushStyle::Clear);
    difference = DotsOver(blank.pixels(), Transparent(), ring, onBlank);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(!dots.empty() && dots == onBlank);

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
