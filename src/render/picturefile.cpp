#include "picturefile.h"

#include "options.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace render {

namespace {

// The formats read, as QImageReader names them and as the user knows them.
const struct {
    const char *format, *name;
} Formats[] = {{"png", "PNG"}, {"jpeg", "JPEG"}, {"bmp", "BMP"}, {"gif", "GIF"}, {"webp", "WebP"}};

bool Readable(const QByteArray &format)
{
    for (const auto &f : Formats)
        if (format == f.format)
            return QImageReader::supportedImageFormats().contains(format);
    return false;
}

QString FormatNames()
{
    QStringList names;
    for (const auto &f : Formats)
        if (QImageReader::supportedImageFormats().contains(f.format))
            names << QString::fromLatin1(f.name);
    return names.join(QStringLiteral(", "));
}

UsageError Refused(const QString &path, const QString &reason)
{
    return UsageError(QStringLiteral("%1 %2").arg(Quoted(path), reason));
}

// What the file system says, before a byte is read: a FIFO or a device
// could block or never end, and a huge file fill the memory.
void CheckFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Refused(path, QStringLiteral("gibt es nicht"));
    if (info.isDir())
        throw Refused(path, QStringLiteral("ist ein Verzeichnis, kein Bild"));
    if (!info.isFile())
        throw Refused(path, QStringLiteral("ist keine gewöhnliche Datei"));
    if (!info.isReadable())
        throw Refused(path, QStringLiteral("lässt sich nicht lesen"));
    if (info.size() == 0)
        throw Refused(path, QStringLiteral("ist leer"));
    if (info.size() > (long long)MaxFileMegabytes << 20)
        throw Refused(path, QStringLiteral("ist mit %1 MB zu groß (höchstens %2 MB)")
                                .arg(info.size() >> 20)
                                .arg(MaxFileMegabytes));
}

// The file as the decoder reads it, noting where the decoder ran out of
// data: reads that came back short, and reads at the very end.
class WatchedFile : public QIODevice {
public:
    explicit WatchedFile(QFile &file) : file_(file) {}
    int shortReads = 0;
    int readsAtEnd = 0;

    qint64 size() const override { return file_.size(); }
    bool seek(qint64 position) override { return QIODevice::seek(position) && file_.seek(position); }

protected:
    qint64 readData(char *data, qint64 length) override
    {
        const qint64 got = file_.read(data, length);
        shortReads += got >= 0 && got < length;
        readsAtEnd += got == 0 && length > 0;
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile &file_;
};

// Whether the file ended before the picture did. JPEG and GIF decoders
// read in blocks, take a short last block from any whole file and ask again
// at the end only when they need more; BMP rows are read whole, so any
// short read is a cut. PNG and WebP decoders fail by themselves.
bool CutShort(const QByteArray &format, const WatchedFile &file)
{
    return format == "bmp" ? file.shortReads > 0 : file.readsAtEnd > 0;
}

// Quiet while a decoder works: Qt's decoders complain through its message
// handler and libpng straight to the standard error, where the tool's one
// line says what went wrong.
class Quiet {
public:
    Quiet() : previous_(qInstallMessageHandler(Ignore))
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = saved_ >= 0 ? open("/dev/null", O_WRONLY) : -1;
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
#endif
    }
    ~Quiet()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
#endif
        qInstallMessageHandler(previous_);
    }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    static void Ignore(QtMsgType, const QMessageLogContext &, const QString &) {}
    QtMessageHandler previous_;
    int saved_ = -1;
};

// The format from the file's first bytes.
QByteArray CheckFormat(const QString &path, QImageReader &reader)
{
    const QByteArray format = reader.canRead() ? reader.format() : QByteArray();
    if (!Readable(format))
        throw Refused(path, QStringLiteral("ist kein Bild in einem lesbaren Format (%1)").arg(FormatNames()));
    return format;
}

// The size from the file's header, before decoding. A decoded picture takes
// at least 4 bytes a pixel once it is scaled.
void CheckSize(const QString &path, QImageReader &reader)
{
    const QSize size = reader.size();
    if (size.isEmpty())
        throw Refused(path, QStringLiteral("ist beschädigt: es nennt keine Bildgröße"));
    const long long pixels = (long long)size.width() * size.height();
    const QString measured = QStringLiteral("ist mit %1 × %2 Pixeln").arg(size.width()).arg(size.height());
    if (pixels > MaxFilePixels)
        throw Refused(path, QStringLiteral("%1 zu groß (höchstens %2 Millionen Pixel)")
                                .arg(measured)
                                .arg(MaxFilePixels / 1'000'000));
    const QImage::Format decoded = reader.imageFormat();
    const int known = decoded == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const int bits = std::max(32, known);
    if (pixels * bits / 8 > (long long)MaxDecodedMegabytes << 20)
        throw Refused(path, QStringLiteral("%1 und %2 Bit je Pixel zu groß (entpackt höchstens %3 MB)")
                                .arg(measured)
                                .arg(bits)
                                .arg(MaxDecodedMegabytes));
}

// The reader's format() asks the decoder again, reading where it stands:
// the format is taken before decoding.
QImage Decode(const QString &path, QImageReader &reader, const QByteArray &format, WatchedFile &file)
{
    file.shortReads = file.readsAtEnd = 0;
    QImage image;
    bool read = false;
    {
        const Quiet quiet;
        read = reader.read(&image);
    }
    if (!read || image.isNull() || CutShort(format, file))
        throw Refused(path, QStringLiteral("ist beschädigt oder unvollständig"));
    return image;
}

// The largest size of the same shape within the picture, at least a pixel
// each way [pixels].
QSize FittedSize(QSize size)
{
    constexpr long long W = lens::Picture::Width, H = lens::Picture::Height;
    const long long w = size.width(), h = size.height();
    if (w * H >= h * W)
        return {int(W), int(std::max(1LL, (2 * h * W + w) / (2 * w)))};
    return {int(std::max(1LL, (2 * w * H + h) / (2 * h))), int(H)};
}

// Premultiplied colours are those over black.
lens::Picture Fitted(const QString &path, const QImage &image)
{
    const QSize size = FittedSize(image.size());
    const QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (scaled.size() != size)
        throw Refused(path, QStringLiteral("lässt sich nicht einpassen"));
    const int left = (lens::Picture::Width - size.width()) / 2, top = (lens::Picture::Height - size.height()) / 2;
    lens::Picture picture;
    for (int y = 0; y < size.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(left + x, top + y, row[x] & 0xFFFFFFu);
    }
    return picture;
}

} // namespace

lens::Picture ReadPictureFile(const QString &path)
{
    CheckFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Refused(path, QStringLiteral("lässt sich nicht lesen"));
    WatchedFile watched(file);
    watched.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader::setAllocationLimit(MaxDecodedMegabytes);
    QImageReader reader(&watched);
    // A photo stands as it was taken.
    reader.setAutoTransform(true);
    const QByteArray format = CheckFormat(path, reader);
    CheckSize(path, reader);
    return Fitted(path, Decode(path, reader, format, watched));
}

} // namespace render
