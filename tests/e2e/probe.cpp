// Looks at screenshots of the running program for run.sh. Positions are
// client coordinates of the window, whose top-left lies at (ox, oy) in the
// screenshot. Prints what differs and exits with 1 when a check fails.
//
//   probe reading SX SY                        the reading a run at these scroll positions shows
//   probe pixel SHOT OX OY X Y                 prints R,G,B
//   probe picture SHOT OX OY X Y NAME          an information page's picture lies at (X, Y)
//   probe bar SHOT OX OY LANGUAGE              the command bar shows what the window draws in that language
//   probe reference SHOT OX OY SX SY           the display shows the reference picture and the marker
//   probe lensed SHOT OX OY SX SY silver|gray  the display shows the run's picture under its overlays

#include "../formfixture.h"
#include "ui/startup.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace lens;

namespace {

// The display surface's top-left in the window.
const QPoint DisplayOrigin(24, 24);
const QRgb SilverRgb = qRgb(192, 192, 192);
const QRgb GrayRgb = qRgb(128, 128, 128);

int Fail(const QString &why)
{
    std::printf("%s\n", qPrintable(why));
    return 1;
}

QString Colour(QRgb c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

struct Shot {
    QImage image;
    QPoint origin;
    QRgb at(int x, int y) const { return image.pixel(origin + QPoint(x, y)) | 0xFF000000u; }
    QRgb onDisplay(int x, int y) const { return at(DisplayOrigin.x() + x, DisplayOrigin.y() + y); }
};

std::optional<Shot> LoadShot(const QStringList &args)
{
    Shot shot{QImage(args.value(0)).convertToFormat(QImage::Format_RGB32),
              QPoint(args.value(1).toInt(), args.value(2).toInt())};
    if (shot.image.isNull())
        return std::nullopt;
    return shot;
}

QPoint LensAt(int scrollX, int scrollY)
{
    return {StarX + PositionToOffset(scrollX), StarY + PositionToOffset(scrollY)};
}

// Each colour channel within the tolerance.
bool Alike(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int ComparePicture(const Shot &shot, int left, int top, const QImage &picture, int tolerance = 0)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!Alike(shot.at(left + x, top + y), picture.pixel(x, y), tolerance))
                return Fail(QStringLiteral("client (%1,%2) is %3, the picture has %4")
                                .arg(left + x).arg(top + y)
                                .arg(Colour(shot.at(left + x, top + y)), Colour(picture.pixel(x, y))));
    return 0;
}

// The marker: an 11 x 11 gray disc with a silver outline around the lens.
int CompareMarker(const Shot &shot, QPoint lens)
{
    if (shot.onDisplay(lens.x(), lens.y()) != GrayRgb)
        return Fail(QStringLiteral("no gray disc at display (%1,%2)").arg(lens.x()).arg(lens.y()));
    if (shot.onDisplay(lens.x() - 5, lens.y()) != SilverRgb)
        return Fail(QStringLiteral("no silver outline left of display (%1,%2)").arg(lens.x()).arg(lens.y()));
    return 0;
}

int CompareNamedPicture(const Shot &shot, int left, int top, const QString &name)
{
    const QImage picture = QImage(QStringLiteral(":/pages/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return Fail(QStringLiteral("no picture %1").arg(name));
    return ComparePicture(shot, left, top, picture);
}

// The command bar as a window in the language draws it, on the display
// panel before any "Start", with the program's visual style. Needs the
// application of the X server the program runs in, so that both draw their
// texts alike. The rounded corners of the buttons' gradients come out a
// level apart here and there, drawn on the screen or into a picture; a
// text of the other language differs by far more.
int CompareCommandBar(const Shot &shot, const QString &language)
{
    if (!StyleManager::trySetStyle(QStringLiteral("Aqua Light Slate")))
        return Fail(QStringLiteral("no visual style"));
    TForm1 form(language.toStdString());
    form.Button7Click();
    form.ensurePolished();
    const QImage bar = form.grab(form.Panel2->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    return ComparePicture(shot, form.Panel2->x(), form.Panel2->y(), bar, 2);
}

int CompareReference(const Shot &shot, int scrollX, int scrollY)
{
    const QImage reference = QImage(QString::fromLatin1(lensqt::ReferencePicturePath)).convertToFormat(QImage::Format_RGB32);
    const QPoint lens = LensAt(scrollX, scrollY);
    const QRect marker(lens - QPoint(5, 5), QSize(11, 11));
    for (int y = 0; y < Picture::Height; ++y)
        for (int x = 0; x < Picture::Width; ++x)
            if (!marker.contains(x, y) && shot.onDisplay(x, y) != reference.pixel(x, y))
                return Fail(QStringLiteral("display (%1,%2) is %3, the reference picture has %4")
                                .arg(x).arg(y).arg(Colour(shot.onDisplay(x, y)), Colour(reference.pixel(x, y))));
    return CompareMarker(shot, lens);
}

int CompareAxes(const Shot &shot, const Picture &work)
{
    for (int y = 1; y < Picture::Height; ++y)
        if (shot.onDisplay(StarX, y) != GrayRgb)
            return Fail(QStringLiteral("no axis at display (%1,%2)").arg(StarX).arg(y));
    for (int x = 1; x < Picture::Width; ++x)
        if (shot.onDisplay(x, StarY) != GrayRgb)
            return Fail(QStringLiteral("no axis at display (%1,%2)").arg(x).arg(StarY));
    if (shot.onDisplay(StarX, 0) != Rgb(work.pixel(StarX, 0)))
        return Fail(QStringLiteral("the axis reaches the top row"));
    return 0;
}

// Away from the overlays the display is the traced picture; near the ring
// circle it differs only in ring-coloured dots.
int CompareLensed(const Shot &shot, int scrollX, int scrollY, QRgb ringColour)
{
    const Picture work = SingleTrace(scrollX, scrollY);
    const QPoint lens = LensAt(scrollX, scrollY);
    int dots = 0;
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            const double d = std::hypot(x - lens.x(), y - lens.y());
            const QRgb shown = shot.onDisplay(x, y), traced = Rgb(work.pixel(x, y));
            if (x == StarX || y == StarY || d < 8 || shown == traced)
                continue;
            if (d > 92 && d < 98 && shown == ringColour) {
                ++dots;
                continue;
            }
            return Fail(QStringLiteral("display (%1,%2) is %3, the trace at %4,%5 has %6")
                            .arg(x).arg(y).arg(Colour(shown)).arg(scrollX).arg(scrollY).arg(Colour(traced)));
        }
    }
    if (dots < 40)
        return Fail(QStringLiteral("only %1 dots of the ring").arg(dots));
    if (const int axes = CompareAxes(shot, work))
        return axes;
    return CompareMarker(shot, lens);
}

int Run(const QStringList &args)
{
    const QString command = args.value(0);
    if (command == QLatin1String("reading")) {
        const Picture work = SingleTrace(args.value(1).toInt(), args.value(2).toInt());
        std::printf("%s\n", FormatFixed(MeasureBrightness(work), 2).c_str());
        return 0;
    }
    const std::optional<Shot> shot = LoadShot(args.mid(1));
    if (!shot)
        return Fail(QStringLiteral("cannot read the screenshot %1").arg(args.value(1)));
    const QStringList rest = args.mid(4);
    if (command == QLatin1String("pixel")) {
        const QRgb c = shot->at(rest.value(0).toInt(), rest.value(1).toInt());
        std::printf("%d,%d,%d\n", qRed(c), qGreen(c), qBlue(c));
        return 0;
    }
    if (command == QLatin1String("picture"))
        return CompareNamedPicture(*shot, rest.value(0).toInt(), rest.value(1).toInt(), rest.value(2));
    if (command == QLatin1String("bar"))
        return CompareCommandBar(*shot, rest.value(0));
    if (command == QLatin1String("reference"))
        return CompareReference(*shot, rest.value(0).toInt(), rest.value(1).toInt());
    if (command == QLatin1String("lensed"))
        return CompareLensed(*shot, rest.value(0).toInt(), rest.value(1).toInt(),
                             rest.value(2) == QLatin1String("silver") ? SilverRgb : GrayRgb);
    return Fail(QStringLiteral("unknown command %1").arg(command));
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int k = 1; k < argc; ++k)
        args << QString::fromLocal8Bit(argv[k]);
    if (args.value(0) != QLatin1String("bar"))
        return Run(args);
    PrepareQtEnvironment();
    QApplication app(argc, argv);
    return Run(args);
}
