#include "lens/brightness.h"
#include "lens/format.h"
#include "lens/ownpicture.h"
#include "lens/run.h"
#include "lensqt/resourcepictures.h"
#include "renderprocess.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstdio>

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

QByteArray Chunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(Crc32(chunk.mid(4)), crc.data());
    return chunk + crc;
}

// A whole grey PNG of the given size, made by hand: Qt's writer would need
// the picture in memory first.
QByteArray GreyPng(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bits per sample; colour type 0, grey
    QByteArray rows;
    rows.reserve(qsizetype(height) * (width + 1));
    for (quint32 y = 0; y < height; ++y)
        rows += '\0' + QByteArray(width, '\x80');
    // qCompress puts the length before the zlib stream.
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", qCompress(rows).mid(4))
           + Chunk("IEND", {});
}

// The segments of a JPEG: each marker with what follows it up to the next
// marker, scans with their coded data.
QList<QByteArray> JpegSegments(const QByteArray &jpeg)
{
    QList<QByteArray> segments;
    int start = 0;
    for (int at = 2; at + 1 < jpeg.size(); ++at) {
        const auto code = quint8(jpeg[at + 1]);
        if (quint8(jpeg[at]) != 0xFF || code == 0 || code == 0xFF || (code >= 0xD0 && code <= 0xD7))
            continue;
        segments << jpeg.mid(start, at - start);
        start = at;
        if (code != 0xDA && code != 0xD9)
            at += qFromBigEndian<quint16>(jpeg.constData() + at + 2) + 1;
    }
    return segments << jpeg.mid(start);
}

// A progressive JPEG in the given number of scans: the encoder's own, and
// its last one again as often as needed, which the decoder takes with a
// warning.
QByteArray JpegInScans(int scans)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(Pattern({140, 80}).convertToFormat(QImage::Format_RGB32)))
        return {};
    QList<QByteArray> segments = JpegSegments(buffer.data());
    const QByteArray end = segments.takeLast();
    const int written = int(std::count_if(segments.begin(), segments.end(),
                                          [](const QByteArray &s) { return s.startsWith("\xFF\xDA"); }));
    if (written < 2 || written > scans || !segments.last().startsWith("\xFF\xDA"))
        return {};
    for (int k = written; k < scans; ++k)
        segments << segments.last();
    return segments.join() + end;
}

// A BMP in run-length code, RLE8 or RLE4, written from steps, and the
// picture it stands for: the pixels its runs set, in colours none of them
// black, and every other pixel transparent.
class RunLengthBmp {
public:
    RunLengthBmp(int bits, QSize size) : bits_(bits), expected_(size, QImage::Format_ARGB32)
    {
        expected_.fill(Qt::transparent);
        for (int k = 0; k < (1 << bits); ++k)
            palette_ << qRgb(255 - k / 2, 40 + k / 2, 90 + (k * 37) % 160);
    }

    // A row's worth of pixels from x on, in runs of at most 255.
    void run(int count, int index)
    {
        for (; count > 0; count -= 255) {
            const int n = std::min(count, 255);
            stream_ += char(n);
            stream_ += char(bits_ == 8 ? index : index << 4 | index);
            for (int k = 0; k < n; ++k)
                expected_.setPixel(x_ + k, expected_.height() - 1 - y_, palette_[index]);
            x_ += n;
        }
    }
    void endOfLine()
    {
        stream_ += QByteArray("\0\0", 2);
        x_ = 0;
        ++y_;
    }
    void jump(int dx, int dy)
    {
        stream_ += QByteArray("\0\2", 2) + char(dx) + char(dy);
        x_ += dx;
        y_ += dy;
    }
    void endOfBitmap() { stream_ += QByteArray("\0\1", 2); }
    int row() const { return y_; }

    QByteArray file() const
    {
        QByteArray colours;
        for (QRgb c : palette_)
            colours += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + '\0';
        const int offset = 14 + 40 + colours.size();
        QByteArray header(offset - colours.size(), '\0');
        const auto put = [&header](int at, quint32 value, int bytes) {
            for (int k = 0; k < bytes; ++k)
                header[at + k] = char(value >> 8 * k);
        };
        header[0] = 'B';
        header[1] = 'M';
        put(2, quint32(offset + stream_.size()), 4);
        put(10, quint32(offset), 4);
        put(14, 40, 4);
        put(18, quint32(expected_.width()), 4);
        put(22, quint32(expected_.height()), 4);
        put(26, 1, 2);
        put(28, quint32(bits_), 2);
        put(30, bits_ == 8 ? 1 : 2, 4); // BI_RLE8, BI_RLE4
        put(34, quint32(stream_.size()), 4);
        put(46, quint32(palette_.size()), 4);
        return header + colours + stream_;
    }
    const QImage &expected() const { return expected_; }

private:
    int bits_;
    QImage expected_;
    QList<QRgb> palette_;
    QByteArray stream_;
    int x_ = 0, y_ = 0;
};

// Rows run, rows skipped by a jump, rows ended early, and the picture's
// top half left out by an early end.
RunLengthBmp WithGaps(int bits)
{
    RunLengthBmp bmp(bits, {700, 400});
    const int colours = 1 << bits;
    while (bmp.row() < 10) {
        bmp.run(100, 1);
        bmp.run(50, 2);
        bmp.endOfLine();
    }
    bmp.jump(30, 5);
    bmp.run(200, 3);
    bmp.endOfLine();
    while (bmp.row() < 200) {
        bmp.run(bmp.row() % 3 ? 700 : 420, bmp.row() % colours);
        bmp.endOfLine();
    }
    bmp.endOfBitmap();
    return bmp;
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
// a byte over 256 MB, or no file at all.
enum class Kind { File, Large, Directory, Missing, Fifo };

// The tool on the file of the given name in the directory, which a shell
// names, so that the name reaches it as the bytes it is, text or not.
RenderResult RenderNamedByShell(const QString &directory, const QByteArray &pattern)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start("/bin/sh", {"-c", "exec \"$0\" --source " + QString::fromLatin1(pattern) + " --output aus.png",
                              LENSSIM_RENDER_BINARY});
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Files whose names Qt cannot give back, removed by their bytes.
struct RemovedAtEnd {
    QList<QByteArray> paths;
    ~RemovedAtEnd()
    {
        for (const QByteArray &path : paths)
            std::remove(path.constData());
    }
};

bool WriteFileNamed(const QByteArray &path, const QByteArray &content)
{
    QFile file;
    FILE *stream = std::fopen(path.constData(), "wb");
    const bool written = stream && file.open(stream, QIODevice::WriteOnly) && file.write(content) == content.size();
    file.close();
    return stream && std::fclose(stream) == 0 && written;
}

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
    void atTheLimits_data();
    void atTheLimits();
    void runLengthGaps_data();
    void runLengthGaps();
    void nameThatIsNoText();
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
    QTest::addRow("star, the English name") << "star" << "source.png" << true;
    QTest::addRow("grid, the English name") << "Grid" << "grid.png" << false;
    QTest::addRow("galaxy, the English name") << "galaxy" << "galaxy.png" << false;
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
         "ist mit 100000 × 100000 Pixeln zu groß (höchstens 50 Millionen Pixel)");
    file("PNG header of a pixel over 50 million", "lang.png", ClaimingSize(png, 14041, 3561),
         "ist mit 14041 × 3561 Pixeln zu groß");
    // The header is within the limit; the data is not there.
    file("PNG header of exactly 50 million pixels, its data missing", "leer.png", ClaimingSize(png, 10000, 5000),
         cut);
    file("JPEG in 101 scans", "gestuft.jpg", JpegInScans(101),
         "ist ein JPEG in mehr als 100 Durchgängen und bräuchte zu lange zum Entpacken");
    file("PPM, a format not read", "bild.ppm", Encoded(picture, "ppm"), notRead);
    QImage black(700, 400, QImage::Format_RGB32);
    black.fill(Qt::black);
    file("entirely black", "schwarz.png", Encoded(black, "png"),
         "ist ganz schwarz: Ohne ein leuchtendes Pixel gibt es keine Helligkeit");
    QTest::addRow("a PNG a byte over 256 MB") << "lang.png" << Kind::Large << png
                                              << "ist mit 257 MB zu groß (höchstens 256 MB)";
    QTest::addRow("directory") << "Ordner.png" << Kind::Directory << QByteArray() << "ist ein Verzeichnis";
    QTest::addRow("missing") << "fehlt.png" << Kind::Missing << QByteArray() << "gibt es nicht";
    QTest::addRow("missing, a line break in the name") << "zwei\nzeilen.png" << Kind::Missing << QByteArray()
                                                       << "gibt es nicht";
    QTest::addRow("escapes and a turned direction in the name")
        << "\x1b[2J\u202Egnp.exe" << Kind::File << QByteArray() << "ist leer";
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
        QVERIFY(QFile::resize(path, MaxPictureFileBytes + 1));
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
        QString shown = path;
        shown.replace(QRegularExpression("[\\x00-\\x1f\\x{202e}]"), "?");
        const QString named = QStringLiteral("lenssim-render: „%1“ ").arg(shown);
        QVERIFY2(result.err.startsWith(named) && result.err.count('\n') == 1 && result.err.endsWith('\n'),
                 qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

void TestRenderSources::atTheLimits_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("sourceLit");
    const QImage picture = Pattern({700, 400});
    const int lit = 700 * 400;
    QTest::addRow("a PNG of exactly 50 million pixels") << GreyPng(10000, 5000) << qint64(0) << 700 * 350;
    QTest::addRow("a file of exactly 256 MB") << Encoded(picture, "png") << MaxPictureFileBytes << lit;
    QTest::addRow("a JPEG in exactly 100 scans") << JpegInScans(100) << qint64(0) << 700 * 400;
}

// Right at each limit a picture is still taken.
void TestRenderSources::atTheLimits()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QVERIFY(!content.isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath("grenze");
    QVERIFY(WriteFile(file, content));
    if (size > 0)
        QVERIFY(QFile::resize(file, size));
    const RenderResult result = Render({"--source", file});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QTEST(DataLine(result.out).value("source_lit").toInt(), "sourceLit");
}

void TestRenderSources::runLengthGaps_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("perturb");
    // glibc fills what malloc hands out with the byte's complement: indices
    // 10 and 5, which are colours of the palette.
    for (int bits : {8, 4})
        for (const char *perturb : {"245", "250"})
            QTest::addRow("RLE%d, MALLOC_PERTURB_=%s", bits, perturb) << bits << QString::fromLatin1(perturb);
}

// Pixels the file leaves out are black, whatever the memory held: the
// trace is that of the picture the runs stand for, under two fillings of
// freshly allocated memory.
void TestRenderSources::runLengthGaps()
{
    QFETCH(int, bits);
    QFETCH(QString, perturb);
    const RunLengthBmp bmp = WithGaps(bits);
    QTemporaryDir dir;
    const QString file = dir.filePath("lauflaenge.bmp"), out = dir.filePath("aus.png");
    QVERIFY(WriteFile(file, bmp.file()));
    QCOMPARE(QImage(file).size(), QSize(700, 400));
    const RenderResult result = Render({"--source", file, "--output", out}, {}, {"MALLOC_PERTURB_=" + perturb});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    const Picture source = Placed(bmp.expected(), {0, 0, 700, 400});
    QCOMPARE(DataLine(result.out).value("source_lit").toInt(), CountLitPixels(source));
    QCOMPARE(FirstDifference(QImage(out).convertToFormat(QImage::Format_RGB32), PictureOf(TraceOf(source))),
             QString());
}

// A name the system takes but that is no UTF-8 opens the file all the
// same, and a message shows it masked.
void TestRenderSources::nameThatIsNoText()
{
    QTemporaryDir dir;
    const QByteArray directory = QFile::encodeName(dir.path()) + '/';
    const RemovedAtEnd files{{directory + "bild-\xff.png", directory + "leer-\xfe\x1b.png"}};
    QVERIFY(WriteFileNamed(files.paths[0], Encoded(Pattern({700, 400}), "png")));
    RenderResult result = RenderNamedByShell(dir.path(), "bild-*.png");
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QCOMPARE(DataLine(result.out).value("source_lit").toInt(), 700 * 400);

    QVERIFY(WriteFileNamed(files.paths[1], {}));
    result = RenderNamedByShell(dir.path(), "leer-*.png");
    QCOMPARE(result.status, 2);
    QCOMPARE(result.err, QStringLiteral("lenssim-render: „leer-??.png“ ist leer\n"));
}

QTEST_MAIN(TestRenderSources)
#include "tst_render_sources.moc"
