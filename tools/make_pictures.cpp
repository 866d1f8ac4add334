// Writes the pictures shipped in resources/: the undistorted star, the
// reference picture with axes, the two information pages in every language
// the program carries (info1.png in the source language, info1_en.png in
// English), and the other pictures a lens can be put in front of: the small
// star, a square grid and a galaxy. The pages' texts come from the catalogues; a text that
// does not fit its place on a page is reported and nothing is written.
//
// Regenerate with:
//   QT_QPA_PLATFORM=offscreen build/tools/make_pictures resources

#include "lens/constants.h"
#include "lens/pictures.h"
#include "lens/texts.h"
#include "lensqt/imageview.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>

namespace {

constexpr int kWidth = lens::PictureWidth;
constexpr int kHeight = lens::PictureHeight;
constexpr int kCentreX = lens::StarX;
constexpr int kCentreY = lens::StarY;
const QColor kAxisGray = QColor::fromRgb(0xFF000000u | lens::ReferenceAxisColour);

// The Einstein ring as the program draws it, on the second information page.
const double kEinsteinPx = std::round(lens::EinsteinRadius);
constexpr double kPi = lens::Pi;

// The star as the core makes it, pixel for pixel.
void drawStar(QImage &img)
{
    // Only star pixels are written, so whatever a page already shows around the star stays. Within
    // it the page's pixels are replaced, not blended.
    const lens::Picture source = lens::MakeSourcePicture();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (lens::IsStarPixel(x, y))
                img.setPixel(x, y, 0xFF000000u | source.pixel(x, y));
}

QImage fromPicture(const lens::Picture &picture)
{
    // The copy owns its pixels, so the image stays valid after the picture is gone; main passes
    // temporaries.
    return lensqt::ImageView(picture).copy();
}

QImage blankPicture(int w, int h, const QColor &fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised, so the fill is needed even for a black picture.
    img.fill(fill);
    return img;
}

// Thin lines a tenth of an Einstein radius apart through the star's
// position, every tenth brighter: one Einstein radius.
QImage makeGrid()
{
    QImage img = blankPicture(kWidth, kHeight, Qt::black);
    const double spacing = lens::EinsteinRadius * lens::GridSpacing;
    const QRgb fine = qRgb(70, 110, 160), whole = qRgb(200, 220, 255);
    const auto lineAt = [spacing](int at, int centre) {
        const long step = std::lround((at - centre) / spacing);
        return std::lround(centre + step * spacing) == at ? std::optional<long>(step) : std::nullopt;
    };
    for (int y = 0; y < kHeight; ++y) {
        const auto row = lineAt(y, kCentreY);
        for (int x = 0; x < kWidth; ++x) {
            const auto column = lineAt(x, kCentreX);
            // This asks whether there is a line at all, not whether its number is nonzero; the
            // lines through the star are number 0.
            if (!row && !column)
                continue;
            // Lines left of or above the star have negative numbers, and -10 % 10 is 0 too, so
            // both sides are treated alike. Where a fine line crosses a bright one, the bright
            // colour wins.
            const bool bright = (row && *row % 10 == 0) || (column && *column % 10 == 0);
            img.setPixel(x, y, bright ? whole : fine);
        }
    }
    return img;
}

// A soft round glow of the given colour, fading to nothing at its radius.
void glow(QPainter &p, QPointF at, qreal radius, QColor colour)
{
    QRadialGradient gradient(at, radius);
    gradient.setColorAt(0, colour);
    // The colour was passed by value, so the caller's is untouched. Keeping red, green and blue
    // and dropping only alpha makes the glow fade without changing hue.
    colour.setAlpha(0);
    gradient.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(at, radius, radius);
}

// A spiral galaxy seen at a slant, centred on the star's position, among a
// few field stars; everything else stays black.
QImage makeGalaxy()
{
    QImage img = blankPicture(kWidth, kHeight, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Overlapping glows add their light instead of covering one another, which is how many faint
    // spots build up into bright arms.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // The seed is fixed, so repeated runs of one build draw the same galaxy. An added or removed
    // draw shifts all the random values after it.
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> unit(0, 1);

    // Two logarithmic arms, drawn in the galaxy's plane and then tilted.
    QTransform plane;
    // QTransform applies the step called last first: a point is flattened, then turned, then moved
    // to the star. So (0, 100) in the plane becomes (0, 55), then about (26, 49), and lands at
    // about (376, 249).
    plane.translate(kCentreX, kCentreY);
    plane.rotate(-28);
    plane.scale(1, 0.55);
    for (int arm = 0; arm < 2; ++arm) {
        for (int k = 0; k < 600; ++k) {
            // Each step turns by 1.8 degrees, and the second arm starts half a turn after the
            // first.
            const double theta = k * 0.01 * kPi + arm * kPi;
            const double r = 12 * std::exp(0.3 * k * 0.01 * kPi);
            // The radius grows from 12 to about 31 in half a turn (k = 100) and passes 175 at k =
            // 285, so this break ends the arm, not the loop's limit.
            if (r > 175)
                break;
            // The scatter is up to 11 percent of the radius to either side, so the arms widen as
            // they run outwards.
            const double jitter = (unit(random) - 0.5) * 0.22 * r;
            const QPointF inPlane((r + jitter) * std::cos(theta), (r + jitter) * std::sin(theta));
            const int blue = 170 + int(70 * unit(random));
            glow(p, plane.map(inPlane), 6 + 8 * unit(random), QColor(90, 120, blue, 38));
            if (unit(random) < 0.18)
                glow(p, plane.map(inPlane), 1.5, QColor(220, 230, 255, 200));
        }
    }
    // Five faint discs, of radius 40 to 180, all cover the middle, so their sum gives a haze that
    // thins out in steps. The core's two glows are added on top.
    for (double r = 40; r <= 180; r += 35)
        glow(p, QPointF(kCentreX, kCentreY), r, QColor(50, 50, 80, 40));
    glow(p, QPointF(kCentreX, kCentreY), 34, QColor(255, 235, 170, 255));
    glow(p, QPointF(kCentreX, kCentreY), 12, QColor(255, 250, 225, 255));

    for (int k = 0; k < 45; ++k) {
        const QPointF at(unit(random) * kWidth, unit(random) * kHeight);
        glow(p, at, 1.2 + 1.6 * unit(random), QColor(230, 230, 255, 200 + int(55 * unit(random))));
    }
    return img;
}

QFont font(int pixelSize, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Sizes are in pixels, independent of the screen's resolution, because the page layouts are in
    // pixels as well. If the family is not installed Qt picks another, whose widths differ, and
    // the checks for fit may then come out differently.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A page's texts in one language, and what of them does not fit.
struct PageTexts {
    lens::Texts texts;
    // Filled while a page is drawn. A complaint does not stop the drawing, so one run can report
    // several texts; main looks at the list before it saves anything.
    QStringList problems;

    QString operator()(const char *key) const { return QString::fromStdString(texts(key)); }
    void complain(const QString &what) { problems << QString::fromStdString(texts.language()) + ": " + what; }
};

// Draws a wrapped paragraph and returns the y coordinate just below it.
int drawParagraph(QPainter &p, int x, int y, int width, const QString &text)
{
    QRect used;
    // The height of 1000 is more than a page has, so the rectangle does not limit the text; the
    // caller finds out from the returned y whether it ran too far.
    p.drawText(QRect(x, y, width, 1000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text, &used);
    // QRect::bottom() is the last row inside: a text 30 high starting at 20 has its bottom at 49,
    // and 50 is returned.
    return used.bottom() + 1;
}

// A label drawn from a point, which has the given width to the right.
void drawLabel(QPainter &p, QPointF at, qreal room, const QString &text, PageTexts &words)
{
    // The point is the left end of the baseline, not a top corner. A label that is too wide is
    // reported but still drawn.
    if (QFontMetricsF(p.font()).horizontalAdvance(text) > room)
        words.complain(QStringLiteral("'%1' is wider than its %2 pixels").arg(text).arg(room));
    p.drawText(at, text);
}

// A label in a box of its own, which it must fit.
void drawLabel(QPainter &p, const QRectF &box, int flags, const QString &text, PageTexts &words)
{
    // Without word wrap the bounding rectangle can grow wider than the box, which is what shows an
    // overflow. Only the width is compared, so the box's height is up to the caller.
    if (p.boundingRect(box, flags, text).width() > box.width())
        words.complain(QStringLiteral("'%1' is wider than its %2 pixels").arg(text).arg(box.width()));
    p.drawText(box, flags, text);
}

void drawArrowHead(QPainter &p, QPointF tip, QPointF from, qreal size = 9.0)
{
    const QPointF d = tip - from;
    const qreal len = std::hypot(d.x(), d.y());
    // Here u points along the arrow and n across it; tip and from must differ, or this divides by
    // zero. With the tip at (100, 50), from at (0, 50) and size 10, the back corners are (90,
    // 54.5) and (90, 45.5).
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPolygonF head{tip, tip - u * size + n * size * 0.45, tip - u * size - n * size * 0.45};
    // The head is filled with the pen's colour; restoring the painter keeps that brush from
    // filling shapes the caller draws next.
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(head);
    p.restore();
}

// Horizontal dimension line with arrow heads at both ends and a centred label.
void drawDimension(QPainter &p, qreal x1, qreal x2, qreal y, const QString &label)
{
    p.drawLine(QPointF(x1, y - 6), QPointF(x1, y + 6));
    p.drawLine(QPointF(x2, y - 6), QPointF(x2, y + 6));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
    // Each head takes the other end of the line as its origin, so both point outwards.
    drawArrowHead(p, QPointF(x1, y), QPointF(x2, y));
    drawArrowHead(p, QPointF(x2, y), QPointF(x1, y));
    p.drawText(QRectF(x1, y + 4, x2 - x1, 24), Qt::AlignHCenter | Qt::AlignTop, label);
}

// Lays out a formula from left to right on one baseline. With draw == false
// it only measures, which lets a root sign be sized to its contents.
struct Formula {
    QPainter &p;
    // Where the next piece starts. Every method moves it on whether or not it draws, so after a
    // measuring pass that began at 0 it holds the total width.
    qreal x;
    qreal baseline;
    bool draw = true;

    QFontMetricsF metrics() const { return QFontMetricsF(p.font()); }

    void text(const QString &s)
    {
        if (draw)
            p.drawText(QPointF(x, baseline), s);
        x += metrics().horizontalAdvance(s);
    }

    void sub(const QString &s)
    {
        const QFont normal = p.font();
        QFont small = normal;
        // Integer arithmetic: 18 pixels become 12. From setFont on, metrics() measures the small
        // font, so the normal one must be set again before the next piece.
        small.setPixelSize(normal.pixelSize() * 7 / 10);
        p.setFont(small);
        if (draw)
            p.drawText(QPointF(x + 1, baseline + metrics().ascent() * 0.35), s);
        x += metrics().horizontalAdvance(s) + 2;
        p.setFont(normal);
    }

    void frac(const QString &num, const QString &den)
    {
        const QFontMetricsF fm = metrics();
        // The wider part plus 5 pixels on either side. With parts 60 and 40 wide the fraction
        // takes 70, and they start 5 and 15 pixels in, each centred on the bar.
        const qreal w = std::max(fm.horizontalAdvance(num), fm.horizontalAdvance(den)) + 10;
        // The bar sits about half the height of a small letter above the baseline, level with the
        // middle of the text beside it. root() uses the same height so that its sign surrounds a
        // fraction evenly.
        const qreal bar = baseline - fm.xHeight() * 0.55;
        if (draw) {
            p.drawLine(QPointF(x + 2, bar), QPointF(x + w - 2, bar));
            p.drawText(QPointF(x + (w - fm.horizontalAdvance(num)) / 2, bar - fm.descent() - 3), num);
            p.drawText(QPointF(x + (w - fm.horizontalAdvance(den)) / 2, bar + fm.ascent() + 2), den);
        }
        x += w;
    }

    void root(const std::function<void(Formula &)> &body)
    {
        const QFontMetricsF fm = metrics();
        // The body runs twice, first on a probe that only measures from 0, then for real. It must
        // therefore set the same pieces each time and work only through the Formula it is handed.
        Formula probe{p, 0, baseline, false};
        body(probe);
        const qreal inner = probe.x;
        const qreal bar = baseline - fm.xHeight() * 0.55;
        const qreal top = bar - fm.height() - 6;
        const qreal bottom = bar + fm.height() + 2;
        if (draw) {
            QPainterPath sign;
            sign.moveTo(x, bar + 4);
            sign.lineTo(x + 5, bar);
            sign.lineTo(x + 12, bottom);
            sign.lineTo(x + 20, top);
            sign.lineTo(x + 26 + inner + 4, top);
            p.drawPath(sign);
        }
        x += 26;
        // Passing draw on keeps a root silent when it is itself only being measured. With contents
        // 100 wide, the line on top ends 130 pixels from the start and the next piece begins at
        // 132.
        Formula inside{p, x, baseline, draw};
        body(inside);
        x = inside.x + 6;
    }
};

// Everything is placed relative to the area: Earth, lens and star on one axis, and the ray's bend
// b pixels above the lens. Lines come first and bodies after them, so the discs cover the line
// ends. Pen and font are left changed, and the caller sets its own again.
void drawLensDiagram(QPainter &p, const QRect &area, const QColor &ink, PageTexts &words)
{
    const qreal axisY = area.top() + 100;
    const QPointF earth(area.left() + 40, axisY);
    const QPointF lens(area.left() + 330, axisY);
    const QPointF star(area.right() - 40, axisY);
    const qreal b = 62;
    const QPointF bend(lens.x(), axisY - b);

    const QColor dim(150, 150, 150);
    const QColor ray(255, 214, 90);

    // Optical axis from the Earth through the lens to the star.
    p.setPen(QPen(dim, 1, Qt::DashLine));
    p.drawLine(earth, star);

    // Straight continuation of the incoming ray, to show the deflection angle.
    const QPointF inDir = (bend - star) / std::hypot(bend.x() - star.x(), bend.y() - star.y());
    const QPointF extEnd = bend + inDir * 150;
    p.drawLine(bend, extEnd);

    // Light ray, bent at the lens.
    p.setPen(QPen(ray, 2));
    p.drawLine(star, bend);
    p.drawLine(bend, earth);
    drawArrowHead(p, (bend + earth) / 2, bend, 11);
    drawArrowHead(p, (star + bend) / 2, star, 11);

    // Deflection angle between the continued and the actual ray.
    const QPointF outDir = (earth - bend) / std::hypot(earth.x() - bend.x(), earth.y() - bend.y());
    // The y parts are negated because image rows grow downwards while Qt counts arc angles
    // counterclockwise.
    const qreal aIn = std::atan2(-inDir.y(), inDir.x()) * 180.0 / kPi;
    const qreal aOut = std::atan2(-outDir.y(), outDir.x()) * 180.0 / kPi;
    // Brings the difference into the range from -180 to 180, so the arc takes the short way. On
    // the first page the rays run at about 170.1 and -167.9 degrees: the plain difference is -338,
    // the angle wanted is 22.
    const qreal span = std::remainder(aOut - aIn, 360.0);
    const qreal r = 70;
    p.setPen(QPen(ink, 1.5));
    // drawArc takes sixteenths of a degree.
    p.drawArc(QRectF(bend.x() - r, bend.y() - r, 2 * r, 2 * r), int(aIn * 16), int(span * 16));
    p.setFont(font(17, false, true));
    const qreal aMid = (aIn + span / 2) * kPi / 180.0;
    p.drawText(QPointF(bend.x() + (r + 14) * std::cos(aMid) - 6, bend.y() - (r + 14) * std::sin(aMid) + 6),
               QStringLiteral("α"));

    // Impact parameter.
    p.setPen(QPen(ink, 1.2));
    p.drawLine(lens, bend);
    drawArrowHead(p, bend, lens, 8);
    p.setFont(font(17, false, true));
    p.drawText(QPointF(lens.x() + 7, axisY - b / 2 + 7), QStringLiteral("b"));

    // Bodies.
    p.setPen(QPen(QColor(120, 170, 255), 1));
    p.setBrush(QColor(40, 90, 200));
    p.drawEllipse(earth, 13, 13);
    p.setPen(QPen(QColor(200, 200, 200), 1.5));
    p.setBrush(Qt::black);
    p.drawEllipse(lens, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 60));
    p.drawEllipse(star, 11, 11);
    // The formulas on the page are drawn with this painter too, and a brush left set would fill
    // the root sign's path.
    p.setBrush(Qt::NoBrush);

    p.setPen(ink);
    p.setFont(font(14));
    drawLabel(p, QRectF(earth.x() - 40, axisY + 16, 80, 20), Qt::AlignHCenter, words("info1.earth"), words);
    drawLabel(p, QRectF(lens.x() - 100, axisY + 14, 200, 20), Qt::AlignHCenter, words("info1.lens"), words);
    drawLabel(p, QRectF(star.x() - 60, axisY + 16, 100, 20), Qt::AlignHCenter, words("info.star"), words);
    p.setPen(ray);
    drawLabel(p, QPointF(lens.x() + 120, axisY - b + 4), star.x() - 20 - (lens.x() + 120), words("info1.ray"), words);

    p.setPen(QPen(dim, 1));
    p.setFont(font(15, false, true));
    drawDimension(p, earth.x(), lens.x(), axisY + 48, QStringLiteral("d₁"));
    drawDimension(p, lens.x(), star.x(), axisY + 48, QStringLiteral("d₂"));
}

// Lays the page out from top to bottom, y being where the next block starts. Paragraphs return it
// according to their wrapped height, so a longer translation pushes down all that follows; the
// diagram and the two formula rows have fixed heights.
QImage makeInfo1(PageTexts &words)
{
    const QColor paper(65, 65, 65);
    const QColor ink(235, 235, 235);
    const QColor accent(255, 214, 90);
    QImage img = blankPicture(784, 634, paper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const int margin = 28;
    const int textWidth = img.width() - 2 * margin;

    p.setPen(accent);
    p.setFont(font(24, true));
    int y = drawParagraph(p, margin, 20, textWidth, words("info1.title"));

    p.setPen(ink);
    p.setFont(font(15));
    y = drawParagraph(p, margin, y + 18, textWidth, words("info1.intro"));

    const QRect diagram(margin, y + 14, textWidth, 180);
    drawLensDiagram(p, diagram, ink, words);
    y = diagram.bottom();

    // Formulas, each with a short caption on the left.
    const int formulaX = margin + 250;
    p.setPen(ink);
    p.setFont(font(15));
    drawLabel(p, QPointF(margin, y + 34), formulaX - 10 - margin, words("info1.deflection"), words);
    p.setFont(font(18, false, true));
    {
        Formula f{p, qreal(formulaX), qreal(y + 34)};
        f.text(QStringLiteral("α = "));
        f.frac(QStringLiteral("4·G·M"), QStringLiteral("b·c²"));
    }
    y += 72;
    p.setFont(font(15));
    drawLabel(p, QPointF(margin, y + 38), formulaX - 10 - margin, words("info1.ringRadius"), words);
    p.setFont(font(18, false, true));
    {
        Formula f{p, qreal(formulaX), qreal(y + 38)};
        f.text(QStringLiteral("r"));
        f.sub(QStringLiteral("E"));
        f.text(QStringLiteral(" = "));
        f.root([](Formula &g) {
            g.frac(QStringLiteral("4·G·M"), QStringLiteral("c²"));
            g.text(QStringLiteral(" · "));
            g.frac(QStringLiteral("d₁·d₂"), QStringLiteral("d₁ + d₂"));
        });
    }
    y += 84;
    p.setFont(font(13));
    p.setPen(QColor(190, 190, 190));
    y = drawParagraph(p, margin, y, textWidth, words("info1.constants"));

    p.setPen(ink);
    p.setFont(font(15));
    y = drawParagraph(p, margin, y + 18, textWidth, words("info1.simulation"));
    // The bottom 14 rows must stay free: on this page of 634 rows the text may end at y = 620 at
    // most.
    if (y > img.height() - margin / 2)
        words.complain(QStringLiteral("the first page's text runs to row %1 of %2").arg(y).arg(img.height()));
    return img;
}

QImage makeInfo2(PageTexts &words)
{
    QImage img = blankPicture(kWidth, kHeight, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor label(220, 220, 220);

    // Axes through the star with ticks every Einstein radius.
    p.setPen(QPen(kAxisGray, 1));
    // Half a pixel puts the line on the centre of its pixels. On the whole coordinate,
    // antialiasing would spread it over two columns at half strength.
    p.drawLine(QPointF(kCentreX + 0.5, 0), QPointF(kCentreX + 0.5, kHeight));
    p.drawLine(QPointF(0, kCentreY + 0.5), QPointF(kWidth, kCentreY + 0.5));
    p.setFont(font(11));
    for (int k = -3; k <= 3; ++k) {
        if (k == 0)
            continue;
        const qreal tx = kCentreX + 0.5 + k * kEinsteinPx;
        p.drawLine(QPointF(tx, kCentreY - 4), QPointF(tx, kCentreY + 5));
        p.drawText(QRectF(tx - 15, kCentreY - 20, 30, 14), Qt::AlignCenter, QString::number(k));
        if (std::abs(k) <= 1) {
            // Subtracted because rows grow downwards: tick 1 lies above the star, tick -1 below
            // it.
            const qreal ty = kCentreY + 0.5 - k * kEinsteinPx;
            p.drawLine(QPointF(kCentreX - 4, ty), QPointF(kCentreX + 5, ty));
            p.drawText(QRectF(kCentreX + 8, ty - 7, 30, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(k));
        }
    }

    // The lens, its Einstein radius and its path.
    const QPointF lens(165, 250);
    p.setPen(QPen(QColor(170, 170, 170), 1.5, Qt::DotLine));
    p.drawEllipse(lens, kEinsteinPx, kEinsteinPx);
    const QPointF rim = lens + QPointF(-std::cos(kPi / 4), -std::sin(kPi / 4)) * kEinsteinPx;
    p.setPen(QPen(QColor(170, 170, 170), 1));
    p.drawLine(lens, rim);

    const QColor pathColor(120, 190, 255);
    const QPointF pathEnd(620, lens.y());
    p.setPen(QPen(pathColor, 1.5, Qt::DashLine));
    // The path keeps clear of the lens's dot, which has a radius of 5, and stops short of the
    // arrow's tip.
    p.drawLine(lens + QPointF(10, 0), pathEnd - QPointF(6, 0));
    // A solid pen again, since the arrow head's outline would otherwise be dashed.
    p.setPen(QPen(pathColor, 1.5));
    drawArrowHead(p, pathEnd, lens, 12);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawEllipse(lens, 5, 5);
    p.setBrush(Qt::NoBrush);

    p.setFont(font(13));
    p.setPen(label);
    drawLabel(p, QRectF(lens.x() - 100, lens.y() + 10, 200, 18), Qt::AlignHCenter, words("info2.lens"), words);
    drawLabel(p, QRectF(rim.x() - 125, rim.y() - 22, 150, 18), Qt::AlignRight, words("info2.einsteinRadius"), words);
    drawLabel(p, QPointF(kCentreX + 24, kCentreY - 24), kWidth - 60 - (kCentreX + 24), words("info.star"), words);
    p.setPen(pathColor);
    drawLabel(p, QRectF(pathEnd.x() - 160, lens.y() + 8, 160, 18), Qt::AlignRight, words("info2.path"), words);
    p.setPen(QColor(160, 160, 160));
    p.setFont(font(12, false, true));
    drawLabel(p, QRectF(kWidth - 260, kHeight - 26, 250, 18), Qt::AlignRight, words("info2.axes"), words);

    // Title on a black band so the vertical axis does not run through it.
    p.setFont(font(16, true));
    const QString title = words("info2.title");
    const QRectF titleRect(0, 8, kWidth, 24);
    // The band behind the title adds 8 pixels on either side, so a title of kWidth - 16 is the
    // widest whose band still fits the page.
    if (p.boundingRect(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, title).width() > kWidth - 16)
        words.complain(QStringLiteral("the second page's title is wider than the page"));
    const QRectF used = p.boundingRect(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, title);
    p.fillRect(used.adjusted(-8, -2, 8, 2), Qt::black);
    p.setPen(QColor(255, 230, 120));
    p.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, title);
    // Painting has to be finished before drawStar writes into the image directly. The star comes
    // last so that it covers the axes and matches the source picture exactly.
    p.end();

    drawStar(img);
    return img;
}

bool save(const QImage &img, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (!img.convertToFormat(QImage::Format_RGB32).save(path, "PNG")) {
        QTextStream(stderr) << "make_pictures: cannot write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before fonts are used. It also takes Qt's own options out of argc and argv,
    // which is why the arguments are counted only afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_pictures OUTPUT_DIR\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        QTextStream(stderr) << "make_pictures: cannot create " << dir.path() << '\n';
        return 1;
    }

    // The pages in every language first, so that a text that does not fit
    // leaves every picture as it was.
    QList<QPair<QString, QImage>> pages;
    QStringList problems;
    for (const std::string &language : lens::Texts::Languages()) {
        PageTexts words{lens::Texts(language), {}};
        // Pages in the source language get no suffix; other languages add theirs, as in
        // info1_en.png.
        const bool source = language == lens::Texts::SourceLanguage;
        const QString suffix = source ? QString() : QStringLiteral("_") + QString::fromStdString(language);
        pages.append({QStringLiteral("info1%1.png").arg(suffix), makeInfo1(words)});
        pages.append({QStringLiteral("info2%1.png").arg(suffix), makeInfo2(words)});
        problems << words.problems;
    }
    // The problems of all languages have been gathered by now, so a single run shows every text
    // that needs shortening.
    if (!problems.isEmpty()) {
        for (const QString &problem : problems)
            QTextStream(stderr) << "make_pictures: " << problem << '\n';
        return 1;
    }

    bool ok = save(fromPicture(lens::MakeSourcePicture()), dir, QStringLiteral("source.png"));
    // save() stands before && so that it runs even after an earlier failure. Each picture is
    // tried, and one failure is enough for exit code 1.
    ok = save(fromPicture(lens::MakeSmallStarPicture()), dir, QStringLiteral("smallstar.png")) && ok;
    ok = save(fromPicture(lens::MakeReferencePicture()), dir, QStringLiteral("reference.png")) && ok;
    for (const auto &[name, page] : pages)
        ok = save(page, dir, name) && ok;
    ok = save(makeGrid(), dir, QStringLiteral("grid.png")) && ok;
    ok = save(makeGalaxy(), dir, QStringLiteral("galaxy.png")) && ok;
    return ok ? 0 : 1;
}
