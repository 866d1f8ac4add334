/*
 * Runs the command-line renderer with given arguments and checks its exit status, both output
 * streams and the files it leaves. What it computes is held against a second route to the same
 * result in the test process: the window driven through its buttons and scroll bars, the core's
 * own run and overlays, or the chart drawn directly. Positions are integers in hundredths here,
 * and y changes sign on the way, since the command line counts it upwards while scroll bars and
 * core runs count it downwards. Tests that write files make their own temporary directory, so they
 * can also check that nothing unexpected is left behind.
 */
#include "formfixture.h"
#include "languagewords.h"
#include "lens/amplification.h"
#include "lens/lightcurve.h"
#include "lens/ownlens.h"
#include "lens/pictures.h"
#include "lens/planet.h"
#include "lens/run.h"
#include "lens/reading.h"
#include "lens/shipped.h"
#include "lens/source.h"
#include "render/chart.h"
#include "render/source.h"
#include "renderprocess.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cmath>

using namespace lens;

namespace {

// The window after "Start" at the given readouts, with the first
// information page closed so that the display shows what is drawn.
std::unique_ptr<TForm1> WindowRun(int hundredthsX, int hundredthsY)
{
    // The order matters: the page is closed and both scroll bars are set before Button1Click, so
    // that the run takes place at the wanted position. The second bar gets the negated y, so a y
    // of 20 hundredths sets it to -20.
    auto form = std::make_unique<TForm1>();
    form->Button7Click();
    form->ScrollBar1->setValue(hundredthsX);
    form->ScrollBar2->setValue(-hundredthsY);
    form->Button1Click();
    return form;
}

// Builds the two options with two decimals and a point, whatever the locale: (-70, 20) becomes --x
// -0.70 --y 0.20. The list is returned by value, so callers append further options with <<.
QStringList PositionArguments(int hundredthsX, int hundredthsY)
{
    return {"--x", QString::number(hundredthsX / 100.0, 'f', 2), "--y", QString::number(hundredthsY / 100.0, 'f', 2)};
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and calls it once for each
// row given there. The tests share no members, so they can run alone or in another order.
class TestRender : public QObject {
    Q_OBJECT
private slots:
    void dataLineMatchesWindow_data();
    void dataLineMatchesWindow();
    void positionSyntax_data();
    void positionSyntax();
    void pictureIsWorkBitmap_data();
    void pictureIsWorkBitmap();
    void overlaysAsWindowShowsThem_data();
    void overlaysAsWindowShowsThem();
    void badInput_data();
    void badInput();
    void sweep();
    void planet();
    void helpAndVersion();
    void inEnglish_data();
    void inEnglish();
    void unknownLanguage_data();
    void unknownLanguage();
    void englishNumbersInThePlotOnly();
};

// Two columns have a value that means "not pinned": a lit of -1 and an empty pointSource. The far
// corner uses both and is then checked only against the window and the formulas, while the other
// rows also hold fixed numbers that would expose a change made to window and renderer alike.
void TestRender::dataLineMatchesWindow_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("lit");
    QTest::addColumn<QString>("pointSource");
    QTest::addRow("initial position") << -70 << 20 << 1674 << "1.639193";
    QTest::addRow("lens on the star") << 0 << 0 << 10785 << "inf";
    QTest::addRow("far corner") << 340 << -120 << -1 << "";
}

// Takes the ten fields of the data line one by one: the position as text, offsets and lit count
// from the window's state, and the three model columns from the amplification functions at the
// same offsets.
void TestRender::dataLineMatchesWindow()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, lit);
    QFETCH(QString, pointSource);
    const RenderResult result = Render(PositionArguments(x, y));
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    // Empty parts are dropped, so the line break at the end does not count as a third line.
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral(
                           "x\ty\toffset_x\toffset_y\tlit\tsource_lit\tbrightness\tpoint_source\tfinite_source\town_lens"));
    const QStringList f = lines[1].split('\t');
    QCOMPARE(f.size(), 10);

    const auto form = WindowRun(x, y);
    // A reference into the form, which therefore has to live until the last comparison below.
    const LensState &state = form->lensState();
    const int windowLit = CountLitPixels(state.WorkBitmap);
    if (lit >= 0)
        QCOMPARE(windowLit, lit);
    QCOMPARE(f[0], QString::number(x / 100.0, 'f', 2));
    QCOMPARE(f[1], QString::number(y / 100.0, 'f', 2));
    QCOMPARE(f[2].toInt(), state.LensOffsetX);
    QCOMPARE(f[3].toInt(), state.LensOffsetY);
    QCOMPARE(f[4].toInt(), windowLit);
    QCOMPARE(f[5].toInt(), BrightnessNorm);
    QCOMPARE(f[6], QString::number(double(windowLit) / BrightnessNorm, 'f', 6));
    // The window shows the same ratio with two decimals and the locale's decimal sign, so it is
    // formed again from the printed count rather than compared with the six decimals of the field
    // before.
    QCOMPARE(form->Edit3->text(), QString::fromStdString(FormatFixed(double(f[4].toInt()) / BrightnessNorm, 2,
                                                                      QLocale().decimalPoint().toStdString())));

    // The distance comes from the pixel offsets the window really used, not from the requested
    // hundredths, so both sides start from the same rounded position.
    const double u = LensStarDistance(state.LensOffsetX, state.LensOffsetY);
    if (!pointSource.isEmpty())
        QCOMPARE(f[7], pointSource);
    // With the lens on the star the point source's value is infinite. The difference of two
    // infinities is not a number and would fail any comparison, so that row rests on the text
    // comparison above alone.
    if (f[7] != "inf")
        QVERIFY(std::abs(f[7].toDouble() - PointSourceAmplification(u)) <= 5e-7);
    // 5e-7 is half a unit in the sixth decimal, the most that rounding to six places can move a
    // value.
    QVERIFY(std::abs(f[8].toDouble() - FiniteSourceAmplification(u, lens::StarRadiusEinstein)) <= 5e-7);
    // This function takes the distance straight from the offsets, by hypot, and not the u used for
    // the two columns before.
    const double own = OwnLensAmplification(std::hypot(double(state.LensOffsetX), double(state.LensOffsetY)));
    QVERIFY(std::abs(f[9].toDouble() - own) <= 5e-7);
}

void TestRender::positionSyntax_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("xy");
    // The expected text is the normalised position: two decimals and a point, however it was
    // typed. The empty argument list pins the default position, which later tests rely on when
    // they leave out --y.
    QTest::addRow("defaults") << QStringList{} << "-0.70\t0.20";
    QTest::addRow("decimal comma") << QStringList{"--x", "-0,7", "--y", "0,2"} << "-0.70\t0.20";
    QTest::addRow("with equals signs") << QStringList{"--x=1.25", "--y=-1.2"} << "1.25\t-1.20";
    // Minus zero has to come out as 0.00, without a sign.
    QTest::addRow("whole numbers and minus zero") << QStringList{"--x", "3", "--y", "-0"} << "3.00\t0.00";
    // The limits themselves are allowed; 3.41 and -1.21 are refused in badInput.
    QTest::addRow("the limits") << QStringList{"--x", "-3.40", "--y", "1.20"} << "-3.40\t1.20";
}

void TestRender::positionSyntax()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, xy);
    const RenderResult result = Render(arguments);
    QCOMPARE(result.status, 0);
    // Section 1 is the line after the header. The tab added to the expected text closes the y
    // field, so that 0.20 cannot match the beginning of a longer number such as 0.201.
    QVERIFY2(result.out.section('\n', 1, 1).startsWith(xy + '\t'), qPrintable(result.out));
}

void TestRender::pictureIsWorkBitmap_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addRow("initial position") << -70 << 20;
    QTest::addRow("lens on the star") << 0 << 0;
    QTest::addRow("far corner") << -340 << -120;
}

void TestRender::pictureIsWorkBitmap()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QTemporaryDir dir;
    const QString path = dir.filePath("work.png");
    QCOMPARE(Render(PositionArguments(x, y) << "--output" << path).status, 0);
    // The file's own format is checked first, because the conversion to RGB32 below would hide a
    // different one.
    QVERIFY(IsRgb24Png(path));
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    // SingleTrace counts y downwards like the scroll bar, hence the minus. An empty string from
    // FirstDifference means that the pictures agree.
    const QImage expected = PictureOf(SingleTrace(x, -y));
    QCOMPARE(FirstDifference(saved, expected), QString());
    // Hidden files are listed too, so a temporary file left beside the picture would fail the
    // test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"work.png"});
}

void TestRender::overlaysAsWindowShowsThem_data()
{
    // Takes over the columns along with the three rows, so the columns must not be added again
    // here.
    pictureIsWorkBitmap_data();
    QTest::addRow("lens at the right edge") << 340 << 0;
}

// The display layer of the window after its first "Start" holds the work
// picture with the ring, the lens disc and the axes.
void TestRender::overlaysAsWindowShowsThem()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QTemporaryDir dir;
    const QString path = dir.filePath("overlays.png");
    QCOMPARE(Render(PositionArguments(x, y) << "--output" << path << "--overlays").status, 0);
    QVERIFY(IsRgb24Png(path));
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    const auto form = WindowRun(x, y);
    const QImage shown = form->PaintBox1->layer().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(FirstDifference(saved, shown), QString());
    // Not just the work picture: the axes cross at the star.
    QCOMPARE(saved.pixel(StarX, StarY + 100), qRgb(128, 128, 128));
}

void TestRender::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The message quotes the number as typed, with its point, but writes the limits in German with
    // a comma. Rows that also name an output check that a bad position is refused before the file
    // is created.
    QTest::addRow("x out of range") << QStringList{"--x", "3.41", "--output", "@/a.png"} << "--x „3.41“ liegt außerhalb von -3,40 bis 3,40";
    QTest::addRow("y out of range") << QStringList{"--y", "-1,21"} << "--y „-1,21“ liegt außerhalb von -1,20 bis 1,20";
    // 0.705 lies within the range but between two steps of 0.01; it is refused, not rounded to a
    // neighbour.
    QTest::addRow("x off the grid") << QStringList{"--x", "0.705", "--output", "@/a.png"} << "Raster";
    QTest::addRow("y off the grid in a sweep") << QStringList{"--sweep", "--y", "0.001", "--csv", "@/a.csv"} << "Raster";
    QTest::addRow("not a number") << QStringList{"--x", "links"} << "erwartet eine Zahl";
    QTest::addRow("not a finite number") << QStringList{"--y", "nan"} << "erwartet eine Zahl";
    QTest::addRow("empty number") << QStringList{"--x="} << "erwartet eine Zahl";
    QTest::addRow("unknown option") << QStringList{"--zoom", "2"} << "unbekannte Option „--zoom“";
    QTest::addRow("stray argument") << QStringList{"bild.png"} << "unerwartetes Argument";
    QTest::addRow("missing value") << QStringList{"--output", "@/a.png", "--x"} << "--x braucht einen Wert";
    QTest::addRow("option twice") << QStringList{"--x", "1", "--x", "2"} << "mehrfach";
    QTest::addRow("flag with a value") << QStringList{"--sweep=1"} << "nimmt keinen Wert";
    QTest::addRow("x in a sweep") << QStringList{"--sweep", "--x", "1", "--csv", "@/a.csv"} << "passt nicht zu --sweep";
    QTest::addRow("csv without sweep") << QStringList{"--csv", "@/a.csv"} << "nur zusammen mit --sweep";
    QTest::addRow("overlays without output") << QStringList{"--overlays"} << "--overlays braucht --output";
    QTest::addRow("no such directory") << QStringList{"--output", "@/fehlt/a.png"} << "Verzeichnis";
    QTest::addRow("picture to standard output") << QStringList{"--output", "-"} << "nur in Dateien";
    QTest::addRow("output is a directory") << QStringList{"--output", "@"} << "ist ein Verzeichnis";
    QTest::addRow("empty source") << QStringList{"--source="} << "--source braucht";
    // The CSV's path is good and only the chart's is not. As the directory must stay empty, both
    // paths have to be checked before either file is written.
    QTest::addRow("chart into no directory, csv fine")
        << QStringList{"--sweep", "--csv", "@/a.csv", "--plot", "@/fehlt/b.png"} << "Verzeichnis";
    // Names and values as the user gave them, on one line.
    QTest::addRow("a line break in the picture's directory")
        << QStringList{"--output", "@/fehlt\nda/a.png"} << "das Verzeichnis von „@/fehlt?da/a.png“ gibt es nicht";
    // The escape character must come out as a question mark; printed raw, it would start a
    // terminal sequence that clears the screen. The printable rest, [2J, stays.
    QTest::addRow("an escape in the CSV's directory")
        << QStringList{"--sweep", "--csv", "@/\x1b[2J/a.csv"} << "das Verzeichnis von „@/?[2J/a.csv“ gibt es nicht";
    // U+202E reverses the direction of the text after it, so a printed path could read as another
    // one. It and the carriage return each become a question mark.
    QTest::addRow("a turned direction in the chart's directory")
        << QStringList{"--sweep", "--plot", "@/\u202Egnp\r/b.png"} << "das Verzeichnis von „@/?gnp?/b.png“";
    // Here the line break is dropped, not replaced: the number is read as 5 and then refused for
    // its range.
    QTest::addRow("a line break after a number") << QStringList{"--x", "5\n"} << "--x „5“ liegt außerhalb";
    QTest::addRow("a control character in an unknown option") << QStringList{"--zo\x7fom"} << "„--zo?om“";
    // A comma is a decimal sign here, so only a colon can part the mass ratio from the separation.
    // 0.001,1.2 has none and is refused as a whole.
    QTest::addRow("planet: a comma for the colon") << QStringList{"--planet", "0.001,1.2"} << "mit Doppelpunkt dazwischen";
    QTest::addRow("planet: no separation") << QStringList{"--planet", "0,001:"} << "mit Doppelpunkt dazwischen";
    QTest::addRow("planet: no mass ratio") << QStringList{"--planet", ":1.2"} << "mit Doppelpunkt dazwischen";
    QTest::addRow("planet: three parts") << QStringList{"--planet", "0.1:1:2"} << "mit Doppelpunkt dazwischen";
    QTest::addRow("planet: not a number") << QStringList{"--planet", "nan:1"} << "--planet erwartet eine Zahl";
    QTest::addRow("planet: q too large") << QStringList{"--planet", "2:1"} << "Das Massenverhältnis „2“";
    QTest::addRow("planet: q negative") << QStringList{"--sweep", "--planet", "-0.1:1"} << "Das Massenverhältnis „-0.1“";
    QTest::addRow("planet: q too small") << QStringList{"--planet", "1e-7:1"} << "außerhalb von 0,000001 bis 1";
    // Both numbers use a decimal comma. The mass ratio 0,001 is accepted, so the complaint is
    // about the separation 4,5, which is above the limit of 4.
    QTest::addRow("planet: s too large") << QStringList{"--planet", "0,001:4,5"} << "Der Abstand „4,5“";
    QTest::addRow("angle out of range") << QStringList{"--planet", "0.1:1", "--angle", "361"} << "--angle „361“ liegt außerhalb";
    QTest::addRow("angle not a number") << QStringList{"--planet", "0.1:1", "--angle", "nan"} << "--angle erwartet eine Zahl";
    QTest::addRow("angle without planet") << QStringList{"--angle", "30"} << "--angle gilt nur zusammen mit --planet";
}

// "@" stands for an empty temporary directory, which must stay empty.
void TestRender::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The loop variable is a reference, so the path replaces the sign in the list that is passed
    // on.
    for (QString &argument : arguments)
        argument.replace('@', dir.path());
    const RenderResult result = Render(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    // One message with the program's name in front, ended by the only line break: a break taken
    // over from an argument would raise the count to two.
    QVERIFY2(result.err.startsWith("lenssim-render: ") && result.err.endsWith('\n') && result.err.count('\n') == 1,
             qPrintable(result.err));
    // The expected text may hold the sign as well, so it gets the same directory before the
    // comparison.
    QVERIFY2(result.err.contains(message.replace('@', dir.path())), qPrintable(result.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestRender::sweep()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("sweep.csv"), plot = dir.filePath("sweep.png");
    const RenderResult toStdout = Render({"--sweep", "--y", "0,2", "--csv", "-"});
    QCOMPARE(toStdout.status, 0);
    const QStringList lines = toStdout.out.split('\n', Qt::SkipEmptyParts);
    // A header and one line for each hundredth from -3.40 to 3.40: 340 on either side of zero and
    // zero itself, 681 in all.
    QCOMPARE(lines.size(), 1 + 681);
    QCOMPARE(lines[0],
             QStringLiteral("x,y,offset_x,offset_y,lit,source_lit,brightness,point_source,finite_source,own_lens"));
    for (int k = 1; k < lines.size(); ++k)
        QVERIFY2(lines[k].startsWith(QString::number((k - 341) / 100.0, 'f', 2) + ",0.20,"), qPrintable(lines[k]));
    // Each line is the run at that position.
    const RenderResult single = Render({"--x", "-0.70"});
    // Index 1 + 340 - 70 = 271 is the line for x = -0.70. The single run leaves y at its default
    // of 0.20, the sweep's y. Only the separator differs, so the split fields must be equal.
    QCOMPARE(lines[1 + 340 - 70].split(','), single.out.section('\n', 1, 1).split('\t'));

    QCOMPARE(Render({"--sweep", "--y", "0.20", "--csv", csv, "--plot", plot}).status, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file has to equal the text sent to standard output, though y was given as 0,2 there and
    // as 0.20 here.
    QCOMPARE(QString::fromUtf8(file.readAll()), toStdout.out);
    // The plot draws the core's layout: every series in the palette's colour.
    const QImage chart = QImage(plot).convertToFormat(QImage::Format_RGB32);
    QVERIFY(chart.width() >= 800 && chart.height() >= 500);
    QHash<QRgb, int> pixels;
    // Counts the pixels of each colour. The mask removes the alpha byte so that the keys can be
    // looked up with the palette's plain RGB values.
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            ++pixels[chart.pixel(x, y) & 0xFFFFFF];
    using P = LightCurvePalette;
    // More than 300 pixels are asked for so that a few stray ones cannot stand in for a series,
    // the text or the grid that was not drawn.
    for (lens::Rgb colour : {P::Measured, P::Disc, P::OwnLens, P::Mark, P::Text, P::Grid})
        QVERIFY2(pixels.value(colour) > 300, qPrintable(QString::number(colour, 16)));
    // Writing to a device leaves the device in place.
    QCOMPARE(Render({"--sweep", "--csv", "/dev/null"}).status, 0);
    // Had the output been put in place by renaming a finished file over the path, the device would
    // now be a regular file.
    QVERIFY(!QFileInfo("/dev/null").isFile());
}

// With a planet: its columns after the others, the single line the
// sweep's at that position, and the picture with its overlays the core's.
void TestRender::planet()
{
    // One argument mixes decimal comma and point on purpose; both must be read, and the columns
    // below give both back with a point.
    const QStringList planet{"--planet", "0,001:1.2", "--angle", "30", "--y", "0.03"};
    const RenderResult sweep = Render(QStringList{"--sweep", "--csv", "-"} << planet);
    QCOMPARE(sweep.status, 0);
    const QStringList lines = sweep.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 681);
    QVERIFY2(lines[0].endsWith(",own_lens,q,s,angle,binary_point,binary_finite"), qPrintable(lines[0]));
    QTemporaryDir dir;
    const QString path = dir.filePath("planet.png");
    const RenderResult single = Render(QStringList{"--x", "1.2", "--output", path, "--overlays"} << planet);
    QCOMPARE(single.status, 0);
    const QStringList line = single.out.section('\n', 1, 1).split('\t');
    // Index 1 + 340 + 120 = 461 is the line for x = 1.20, following the numbering in sweep().
    QCOMPARE(line, lines[1 + 340 + 120].split(','));
    // The ten ordinary columns fill 0 to 9, so q, s and angle stand at 10 to 12 and the two binary
    // values at 13 and 14.
    QCOMPARE(line.mid(10, 3), (QStringList{"0.001", "1.2", "30"}));
    // A lens makes the total light of a source behind it greater than it is without the lens, so
    // both amplifications must exceed 1.
    QVERIFY(line[13].toDouble() > 1 && line[14].toDouble() > 1);

    LensState state;
    SetSource(state, MakeSourcePicture());
    SetPlanet(state, BinaryLens{0.001, 1.2, 30});
    BufferCanvas display;
    display.pen.colour = Silver;
    // The position is that of the command line in hundredths, with y negated: 1.2 and 0.03 become
    // 120 and -3. The overlays are drawn after the run, on top of its picture, and need the same
    // position.
    RunAt(state, display, {120, -3});
    DrawRunOverlays(state, display, {120, -3});
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(FirstDifference(saved, lensqt::LayerView(display).convertToFormat(QImage::Format_RGB32)), QString());
}

void TestRender::helpAndVersion()
{
    const RenderResult help = Render({"--help"});
    QCOMPARE(help.status, 0);
    // A word in this list is only looked for in the text, so an option dropped from the help fails
    // here and is named in the failure message.
    for (const char *option :
         {"--source", "--x", "--y", "--output", "--overlays", "--sweep", "--csv", "--plot", "--planet", "--angle",
          "--help", "--version", "kleinerstern"})
        QVERIFY2(help.out.contains(option), option);
    QVERIFY(help.out.contains("Einstein-Radien"));
    const RenderResult version = Render({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("lenssim-render %1\n").arg(LENSSIM_VERSION));
}

// "@" stands for an empty temporary directory, "#" for a file in it that is
// no picture. Each row's words must all be in its language.
void TestRender::inEnglish_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    QTest::addRow("help") << QStringList{"--lang", "en", "--help"} << 0 << "--lang LANGUAGE";
    QTest::addRow("out of range, English numbers") << QStringList{"--lang=en", "--x", "9"} << 2
                                                   << "--x “9” lies outside -3.40 to 3.40";
    // The bad option comes first, yet the message must be in English: the language has to be
    // settled before any other argument is refused.
    QTest::addRow("an unknown option before --lang") << QStringList{"--zoom", "--lang", "en"} << 2
                                                     << "unknown option “--zoom”";
    QTest::addRow("output into no directory") << QStringList{"--lang", "en", "--output", "@/none/a.png"} << 2
                                              << "the directory of “@/none/a.png” does not exist";
    QTest::addRow("no such picture") << QStringList{"--lang", "en", "--source", "@/none.png"} << 2
                                     << "“@/none.png” does not exist";
    QTest::addRow("no picture") << QStringList{"--lang", "en", "--source", "#"} << 2 << "PNG, JPEG, BMP";
    // German is the default, so the rows without --lang expect German words.
    QTest::addRow("German help") << QStringList{"--help"} << 0 << "--lang SPRACHE";
    QTest::addRow("German error") << QStringList{"--x", "9"} << 2 << "liegt außerhalb von -3,40 bis 3,40";
    QTest::addRow("German help, asked for") << QStringList{"--lang", "de", "--help"} << 0 << "Vorgabe de";
    QTest::addRow("planet out of range") << QStringList{"--lang", "en", "--planet", "0.001:9"} << 2
                                         << "The separation “9” of --planet lies outside 0.2 to 4 Einstein radii";
}

void TestRender::inEnglish()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile notAPicture(dir.filePath("notes.txt"));
    QVERIFY(notAPicture.open(QIODevice::WriteOnly) && notAPicture.write("a plain text, no picture") > 0);
    // Closing writes the buffered text to disk, so the renderer finds the whole file when it opens
    // it.
    notAPicture.close();
    for (QString &argument : arguments)
        argument.replace('@', dir.path()).replace('#', notAPicture.fileName());
    const RenderResult result = Render(arguments);
    QCOMPARE(result.status, status);
    // Help goes to standard output and refusals to standard error, so the status decides which
    // text is examined.
    const QString said = status == 0 ? result.out : result.err;
    QVERIFY2(said.contains(expected.replace('@', dir.path())), qPrintable(said));
    const bool english = arguments.contains("en") || arguments.contains("--lang=en");
    // Words that occur in both languages prove nothing; only those found solely in the other
    // language are searched for.
    const QSet<QString> foreign = english ? WordsOnlyIn("de", "en") : WordsOnlyIn("en", "de");
    QString words = said;
    // The temporary directory has a random name that could happen to contain such a word, so it is
    // taken out first.
    words.remove(dir.path());
    QCOMPARE(WordsFrom(words, foreign), QStringList());
}

// Any language but those carried, or none, is refused in German.
void TestRender::unknownLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Asking for help does not get round the check: the unknown language is refused before the
    // help is printed.
    QTest::addRow("French") << QStringList{"--lang", "fr", "--help"}
                            << "unbekannte Sprache „fr“ (vorhanden: de, en)";
    // The names are compared with case, so EN is not taken for en.
    QTest::addRow("in capitals") << QStringList{"--x", "1", "--lang=EN"}
                                 << "unbekannte Sprache „EN“ (vorhanden: de, en)";
    QTest::addRow("empty") << QStringList{"--lang="} << "unbekannte Sprache „“ (vorhanden: de, en)";
    QTest::addRow("missing") << QStringList{"--x", "1", "--lang"} << "--lang braucht eine Sprache (de, en)";
}

void TestRender::unknownLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const RenderResult result = Render(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    // The whole text is compared, not just a part as in badInput, so nothing may be added to the
    // message.
    QCOMPARE(result.err, "lenssim-render: " + message + '\n');
}

// The data line and the CSV are the same in every language; the plot
// writes the English texts and numbers, as the chart draws them here.
void TestRender::englishNumbersInThePlotOnly()
{
    const QStringList single = {"--x", "0.35", "--y", "-0.4"};
    // The German run names no language and so relies on the default.
    const RenderResult german = Render(single), english = Render(QStringList{"--lang", "en"} + single);
    QCOMPARE(english.status, 0);
    QCOMPARE(english.out, german.out);
    QVERIFY(english.out.contains("0.35\t-0.40\t"));

    QTemporaryDir dir;
    const QString csvDe = dir.filePath("de.csv"), csvEn = dir.filePath("en.csv");
    const QString plotDe = dir.filePath("de.png"), plotEn = dir.filePath("en.png");
    QCOMPARE(Render({"--sweep", "--y", "0.2", "--csv", csvDe, "--plot", plotDe}).status, 0);
    QCOMPARE(Render({"--sweep", "--y", "0.2", "--csv", csvEn, "--plot", plotEn, "--lang", "en"}).status, 0);
    QFile de(csvDe), en(csvEn);
    QVERIFY(de.open(QIODevice::ReadOnly) && en.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so a different decimal sign, separator or line ending would show.
    QCOMPARE(en.readAll(), de.readAll());

    const lens::Texts texts = lens::Texts::WithOwnNumbers("en");
    QCOMPARE(texts.decimalPoint(), std::string("."));
    // The renderer was given no --source, so the first shipped picture must be the one it uses by
    // default for this comparison to hold.
    const lens::ShippedPicture &star = lens::ShippedPictures().front();
    render::Source source{QString::fromStdString(texts(star.nameKey)), lensqt::LoadPicture(star), {}};
    // The traits are derived from the picture, so they are filled in only after it has been
    // loaded.
    source.traits = lens::TraitsOf(source.picture);
    LensState state;
    lens::SetSource(state, source.picture);
    // The sweep's y of 0.2, in hundredths and counted downwards.
    const int scrollY = -20;
    const QImage drawn = render::LightCurveChart(lens::Sweep(state, scrollY), scrollY, source, nullptr, texts);
    const QImage plotted = QImage(plotEn).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(FirstDifference(plotted, drawn), QString());
    // The German plot has to differ from the English chart; otherwise the equality above would not
    // show that the language reaches the plot.
    QVERIFY(FirstDifference(QImage(plotDe).convertToFormat(QImage::Format_RGB32), drawn) != QString());
}

// Creates the application object before the tests run, which Qt needs for the windows made in this
// process.
QTEST_MAIN(TestRender)
#include "tst_render.moc"
