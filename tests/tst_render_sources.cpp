#include "lens/brightness.h"
#include "lens/format.h"
#include "lens/run.h"
#include "lensqt/resourcepictures.h"
#include "renderprocess.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace lens;

namespace {

// The readouts where the window starts.
constexpr int StartX = -70, StartY = 20;

Picture TraceOf(const Picture &source, int x = StartX, int y = StartY)
{
    LensState state;
    state.SourcePicture = source;
    NoDisplay display;
    LensedPictureRun(state, display, ScrollPositions{x, -y});
    return state.WorkBitmap;
}

Picture ShippedFile(const char *name)
{
    return lensqt::LoadPicture((QStringLiteral(LENSSIM_RESOURCES_DIR "/") + QLatin1String(name)).toUtf8().constData());
}

// The data line, or a sweep's CSV line, by column name.
QMap<QString, QString> Columns(const QString &header, const QString &line, QChar separator)
{
    const QStringList names = header.split(separator), values = line.split(separator);
    QMap<QString, QString> columns;
    for (int k = 0; k < names.size(); ++k)
        columns[names[k]] = k < values.size() ? values[k] : QStringLiteral("(missing)");
    return columns;
}

QMap<QString, QString> DataLine(const QString &out)
{
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    return lines.size() == 2 ? Columns(lines[0], lines[1], '\t') : QMap<QString, QString>{};
}

// Eight colours, none black, in square blocks of `block` pixels, so that
// halving the size averages each block to its own colour.
QImage Pattern(QSize size, int block = 1)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 80, 40), qRgb(40, 200, 90), qRgb(60, 90, 255), qRgb(250, 230, 60),
                         qRgb(200, 60, 220), qRgb(20, 230, 230), qRgb(255, 255, 255), qRgb(120, 120, 120)});
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, uint((x / block / 9 + 3 * (y / block / 7)) % 8));
    return image;
}

// Stripes of the pattern fully transparent and half transparent, their
// colours kept: only compositing over black hides them.
QImage Translucent(const QImage &pattern)
{
    QImage image = pattern.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha[] = {0, 128, 255};
            const QRgb c = image.pixel(x, y);
            image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alpha[x / 50 % 3]));
        }
    return image;
}

// A GIF of an indexed picture, its codes kept at 9 bits by a clear code
// before every 250 pixels, so that it needs no compression.
QByteArray Gif(const QImage &indexed)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif += char(value & 0xFF);
        gif += char(value >> 8);
    };
    word(indexed.width());
    word(indexed.height());
    gif += QByteArray("\xF7\x00\x00", 3); // a global table of 256 colours
    for (int k = 0; k < 256; ++k) {
        const QRgb c = k < indexed.colorCount() ? indexed.color(k) : 0;
        gif += char(qRed(c));
        gif += char(qGreen(c));
        gif += char(qBlue(c));
    }
    gif += ',';
    word(0);
    word(0);
    word(indexed.width());
    word(indexed.height());
    gif += QByteArray("\x00\x08", 2); // no local table; codes of 8 bits + 1
    QByteArray codes;
    quint32 pending = 0;
    int bits = 0;
    const auto put = [&](int code) {
        pending |= quint32(code) << bits;
        for (bits += 9; bits >= 8; bits -= 8, pending >>= 8)
            codes += char(pending & 0xFF);
    };
    const int clear = 256, end = 257;
    for (int n = 0; n < indexed.width() * indexed.height(); ++n) {
        if (n % 250 == 0)
            put(clear);
        put(indexed.pixelIndex(n % indexed.width(), n / indexed.width()));
    }
    put(end);
    if (bits > 0)
        codes += char(pending & 0xFF);
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += QByteArray("\x00;", 2);
    return gif;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    if (qstrcmp(format, "gif") == 0)
        return Gif(image);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    return writer.write(image) ? buffer.data() : QByteArray();
}

quint32 Crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// A whole PNG whose header claims another size, its checksum made good.
QByteArray ClaimingSize(QByteArray png, quint32 width, quint32 height)
{
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(Crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

QByteArray FirstHalf(const QByteArray &data)
{
    return data.left(data.size() / 2);
}

QByteArray RandomBytes(int count)
{
    QRandomGenerator random(7);
    QByteArray bytes(count, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

bool WebpReadable()
{
    return QImageReader::supportedImageFormats().contains("webp")
           && QImageWriter::supportedImageFormats().contains("webp");
}

// The decoded picture where the tool puts it: each block of k x k pixels
// as one pixel, over black.
Picture Placed(const QImage &decoded, QRect placed)
{
    const int k = decoded.width() / placed.width();
    Picture picture;
    for (int y = 0; y < placed.height(); ++y)
        for (int x = 0; x < placed.width(); ++x)
            picture.setPixel(placed.x() + x, placed.y() + y, qPremultiply(decoded.pixel(x * k, y * k)) & 0xFFFFFF);
    return picture;
}

bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file with the content given, or that content followed by a hole up to
// the given size, or no file at all.
enum class Kind { File, Large, Directory, Missing, Fifo };

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestRenderSources : public QObject {
    Q_OBJECT
private slots:
    void embeddedPictures();
    void namedSources_data();
    void namedSources();
    void ownPicture_data();
    void ownPicture();
    void sweepOfAnotherSource();
    void badFiles_data();
    void badFiles();
};

void TestRenderSources::embeddedPictures()
{
    for (const char *path : {lensqt::GridPicturePath, lensqt::GalaxyPicturePath})
        QCOMPARE(QImage(QString::fromLatin1(path)).size(), QSize(700, 400));
    QVERIFY(lensqt::LoadPicture(lensqt::GridPicturePath) == ShippedFile("grid.png"));
    QVERIFY(lensqt::LoadPicture(lensqt::GalaxyPicturePath) == ShippedFile("galaxy.png"));
}

void TestRenderSources::namedSources_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("star");
    QTest::addRow("star") << "stern" << "source.png" << true;
    QTest::addRow("grid") << "gitter" << "grid.png" << false;
    QTest::addRow("galaxy") << "galaxie" << "galaxy.png" << false;
    QTest::addRow("name in capitals") << "GITTER" << "grid.png" << false;
    QTest::addRow("the star as a file") << LENSSIM_RESOURCES_DIR "/source.png" << "source.png" << true;
}

// The picture is the core's trace of the shipped file, and the reading is
// relative to that file's lit pixels; the exact columns describe the star.
void TestRenderSources::namedSources()
{
    QFETCH(QString, argument);
    QFETCH(QString, file);
    QFETCH(bool, star);
    QTemporaryDir dir;
    const QString out = dir.filePath("bild.png");
    const RenderResult result = Render({"--source", argument, "--output", out});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    const Picture source = ShippedFile(file.toLatin1().constData());
    const Picture traced = TraceOf(source);
    QCOMPARE(FirstDifference(QImage(out).convertToFormat(QImage::Format_RGB32), PictureOf(traced)), QString());

    const auto columns = DataLine(result.out);
    QCOMPARE(columns.value("source_lit").toInt(), CountLitPixels(source));
    QCOMPARE(columns.value("lit").toInt(), CountLitPixels(traced));
    QCOMPARE(columns.value("brightness"),
             QString::fromStdString(FormatFixed(MeasureBrightness(traced, source), 6)));
    for (const char *exact : {"point_source", "finite_source", "own_lens"})
        QVERIFY2((columns.value(exact) == "nan") != star, exact);
}

void TestRenderSources::ownPicture_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QString>("fileName");
    const auto row = [](const char *name, const char *format, const QImage &image, QRect placed, const char *file) {
        QTest::addRow("%s", name) << QByteArray(format) << image << placed << QString::fromUtf8(file);
    };
    row("PNG twice as wide, halved", "png", Pattern({1400, 400}, 2), {0, 100, 700, 200}, "-Klasse 7b ä.png");
    row("BMP twice as tall, halved", "bmp", Pattern({400, 800}, 2), {250, 0, 200, 400}, "hoch.bmp");
    row("GIF, flatter", "gif", Pattern({700, 350}), {0, 25, 700, 350}, "flach.gif");
    row("JPEG, narrower", "jpeg", Pattern({600, 400}).convertToFormat(QImage::Format_RGB32), {50, 0, 600, 400},
        "schmal.jpg");
    row("PNG with transparency", "png", Translucent(Pattern({700, 400})), {0, 0, 700, 400}, "durchsichtig.png");
    if (WebpReadable())
        row("WebP", "webp", Pattern({700, 400}).convertToFormat(QImage::Format_RGB32), {0, 0, 700, 400}, "bild.webp");
}

// Scaled to fit, centred, black around and behind: the tool traces what
// the test expects from the file as Qt decodes it. The file is named as
// it is, relative to the working directory, leading '-' and all.
void TestRenderSources::ownPicture()
{
    QFETCH(QByteArray, format);
    QFETCH(QImage, image);
    QFETCH(QRect, placed);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString file = dir.filePath(fileName), out = dir.filePath("aus.png");
    QVERIFY(WriteFile(file, Encoded(image, format.constData())));
    const RenderResult result = Render({"--source", fileName, "--output", out}, dir.path());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());

    const QImage decoded(file);
    QCOMPARE(decoded.size(), image.size());
    const Picture source = Placed(decoded, placed);
    const Picture traced = TraceOf(source);
    QCOMPARE(FirstDifference(QImage(out).convertToFormat(QImage::Format_RGB32), PictureOf(traced)), QString());
    const auto columns = DataLine(result.out);
    QCOMPARE(columns.value("source_lit").toInt(), CountLitPixels(source));
    QCOMPARE(columns.value("lit").toInt(), CountLitPixels(traced));
    QCOMPARE(columns.value("own_lens"), QStringLiteral("nan"));
}

void TestRenderSources::sweepOfAnotherSource()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("galaxie.csv"), plot = dir.filePath("galaxie.png");
    QCOMPARE(Render({"--sweep", "--source", "galaxie", "--y", "0.10", "--csv", csv, "--plot", plot}).status, 0);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 681);
    const int sourceLit = CountLitPixels(ShippedFile("galaxy.png"));
    for (int k = 1; k < lines.size(); ++k) {
        const auto row = Columns(lines[0], lines[k], ',');
        QCOMPARE(row.value("source_lit").toInt(), sourceLit);
        QCOMPARE(row.value("brightness"),
                 QString::fromStdString(FormatFixed(MeasureBrightness(row.value("lit").toInt(), sourceLit), 6)));
        QCOMPARE(row.value("point_source") + row.value("finite_source") + row.value("own_lens"), "nannannan");
    }
    const RenderResult single = Render({"--source", "galaxie", "--x", "-0.70", "--y", "0.10"});
    QCOMPARE(lines[1 + 340 - 70].split(','), single.out.section('\n', 1, 1).split('\t'));
    const QImage chart(plot);
    QVERIFY(chart.width() >= 800 && chart.height() >= 500);
}

void TestRenderSources::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QImage picture = Pattern({700, 400});
    const QByteArray png = Encoded(picture, "png");
    const auto file = [](const char *row, const QString &name, const QByteArray &content, const char *message) {
        QTest::addRow("%s", row) << name << Kind::File << content << QString::fromUtf8(message);
    };
    const char *const cut = "ist beschädigt oder unvollständig";
    const char *const notRead = "ist kein Bild in einem lesbaren Format (PNG, JPEG, BMP, GIF";
    file("empty", "leer.png", {}, "ist leer");
    file("random bytes", "-zufall ä.bin", RandomBytes(4096), notRead);
    file("PNG cut in half", "halb abgeschnitten.png", FirstHalf(png), cut);
    file("JPEG cut in half", "halb.jpg", FirstHalf(Encoded(picture.convertToFormat(QImage::Format_RGB32), "jpeg")),
         cut);
    file("GIF cut in half", "halb.gif", FirstHalf(Gif(picture)), cut);
    file("BMP cut in half", "halb.bmp", FirstHalf(Encoded(picture, "bmp")), cut);
    if (WebpReadable())
        file("WebP cut in half", "halb.webp", FirstHalf(Encoded(picture.convertToFormat(QImage::Format_RGB32), "webp")),
             cut);
    file("PNG header of 100,000 x 100,000 pixels", "riesig.png", ClaimingSize(png, 100000, 100000),
         "ist mit 100000 × 100000 Pixeln zu groß");
    file("PPM, a format not read", "bild.ppm", Encoded(picture, "ppm"), notRead);
    QImage black(700, 400, QImage::Format_RGB32);
    black.fill(Qt::black);
    file("entirely black", "schwarz.png", Encoded(black, "png"), "ist ganz schwarz");
    QTest::addRow("a PNG of 257 MB") << "lang.png" << Kind::Large << png << "ist mit 257 MB zu groß";
    QTest::addRow("directory") << "Ordner.png" << Kind::Directory << QByteArray() << "ist ein Verzeichnis";
    QTest::addRow("missing") << "fehlt.png" << Kind::Missing << QByteArray() << "gibt es nicht";
    QTest::addRow("missing, a line break in the name") << "zwei\nzeilen.png" << Kind::Missing << QByteArray()
                                                       << "gibt es nicht";
#ifdef Q_OS_UNIX
    QTest::addRow("FIFO, which would block") << "fifo.png" << Kind::Fifo << QByteArray() << "keine gewöhnliche Datei";
#endif
}

// One line naming the file and the reason, status 2, and no output at
// all, for a single picture and for a sweep alike.
void TestRenderSources::badFiles()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir in, out;
    const QString path = in.filePath(name);
    if (kind == Kind::File || kind == Kind::Large)
        QVERIFY(WriteFile(path, content));
    if (kind == Kind::Large)
        QVERIFY(QFile::resize(path, 257LL << 20));
    if (kind == Kind::Directory)
        QVERIFY(QDir(in.path()).mkdir(name));
#ifdef Q_OS_UNIX
    if (kind == Kind::Fifo)
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    const QStringList runs[] = {{"--output", out.filePath("bild.png"), "--overlays"},
                                {"--sweep", "--csv", out.filePath("a.csv"), "--plot", out.filePath("b.png")}};
    for (const QStringList &outputs : runs) {
        const RenderResult result = Render(QStringList{"--source", path} + outputs);
        QCOMPARE(result.status, 2);
        QCOMPARE(result.out, QString());
        const QString named = QStringLiteral("lenssim-render: „%1“ ").arg(QString(path).replace('\n', '?'));
        QVERIFY2(result.err.startsWith(named) && result.err.count('\n') == 1 && result.err.endsWith('\n'),
                 qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

QTEST_MAIN(TestRenderSources)
#include "tst_render_sources.moc"
