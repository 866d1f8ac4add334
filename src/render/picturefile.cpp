#include "picturefile.h"

#include "jpegscans.h"
#include "lens/ownpicture.h"
#include "options.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

std::string FormatNames(const lens::Texts &texts)
{
    std::vector<std::string> names;
    for (const auto &f : Formats)
        if (QImageReader::supportedImageFormats().contains(f.format))
            names.emplace_back(f.name);
    return texts.list(names);
}

// The refusals of one file, worded by the core's catalogue, each naming
// the file as the user gave it.
class Refusals {
public:
    Refusals(const QByteArray &path, const lens::Texts &texts)
        : texts_(texts), name_(lens::QuotedName(texts_, path.toStdString()))
    {
    }

    const lens::Texts &texts() const { return texts_; }
    const std::string &name() const { return name_; }

    static UsageError Error(const std::string &text) { return UsageError(QString::fromStdString(text)); }
    // A text that names the file and nothing else.
    UsageError operator()(std::string_view key) const { return Error(texts_(key, {{"name", name_}})); }
    void check(lens::PictureCheck check, const lens::PictureFigures &figures = {}) const
    {
        if (check != lens::PictureCheck::Fine)
            throw Error(lens::RefusalText(texts_, check, name_, figures));
    }

private:
    lens::Texts texts_;
    std::string name_;
};

#ifdef Q_OS_UNIX
void CheckKind(const struct stat &status, const Refusals &refuse)
{
    if (S_ISDIR(status.st_mode))
        throw refuse("picture.directory");
    if (!S_ISREG(status.st_mode))
        throw refuse("picture.notAFile");
}

// What the file system says before the file is opened, since a FIFO or a
// device could block, never end or act on being opened; and again of the
// file opened, which may have been replaced meanwhile. The bytes the user
// gave reach the system unchanged.
void Open(const QByteArray &path, QFile &file, const Refusals &refuse)
{
    struct stat status {};
    if (stat(path.constData(), &status) != 0)
        throw refuse(errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? "picture.missing"
                                                                                   : "picture.unreadable");
    CheckKind(status, refuse);
    const int descriptor = open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw refuse("picture.unreadable");
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        throw refuse("picture.unreadable");
    }
    if (fstat(descriptor, &status) != 0)
        throw refuse("picture.unreadable");
    CheckKind(status, refuse);
    refuse.check(lens::CheckFileSize(status.st_size), {status.st_size});
}
#else
void Open(const QByteArray &path, QFile &file, const Refusals &refuse)
{
    const QFileInfo info(QFile::decodeName(path));
    if (!info.exists())
        throw refuse("picture.missing");
    if (info.isDir())
        throw refuse("picture.directory");
    if (!info.isFile())
        throw refuse("picture.notAFile");
    refuse.check(lens::CheckFileSize(info.size()), {info.size()});
    file.setFileName(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        throw refuse("picture.unreadable");
}
#endif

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

// Quiet while a decoder reads: Qt's decoders complain through its message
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
QByteArray CheckFormat(QImageReader &reader, const Refusals &refuse)
{
    const QByteArray format = reader.canRead() ? reader.format() : QByteArray();
    if (!Readable(format))
        throw Refusals::Error(refuse.texts()("picture.unknownFormat",
                                             {{"name", refuse.name()}, {"formats", FormatNames(refuse.texts())}}));
    return format;
}

// Counted from the file's start, leaving the reader's position as it was.
void CheckScans(QFile &file, const Refusals &refuse)
{
    const qint64 position = file.pos();
    file.seek(0);
    const int scans = CountJpegScans(file, MaxJpegScans + 1);
    file.seek(position);
    if (scans > MaxJpegScans)
        throw Refusals::Error(refuse.texts()("picture.tooManyScans",
                                             {{"name", refuse.name()}, {"limit", std::to_string(MaxJpegScans)}}));
}

// The size from the file's header, before decoding. A decoded picture takes
// at least 4 bytes a pixel once it is scaled.
void CheckSize(QImageReader &reader, const Refusals &refuse)
{
    const QSize size = reader.size();
    refuse.check(lens::CheckHeaderSize(size.width(), size.height()), {0, size.width(), size.height()});
    const QImage::Format decoded = reader.imageFormat();
    const int known = decoded == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const int bits = std::max(32, known);
    if ((long long)size.width() * size.height() * bits / 8 <= (long long)MaxDecodedMegabytes << 20)
        return;
    using std::to_string;
    throw Refusals::Error(refuse.texts()("picture.decodedTooLarge",
                                         {{"name", refuse.name()},
                                          {"width", to_string(size.width())},
                                          {"height", to_string(size.height())},
                                          {"bits", to_string(bits)},
                                          {"limit", to_string(MaxDecodedMegabytes)}}));
}

// Into the picture given where the decoder takes it as it is. The reader's
// format() asks the decoder again, reading where it stands: the format is
// taken before decoding.
void Decode(QImageReader &reader, const QByteArray &format, WatchedFile &file, QImage &image,
            const Refusals &refuse)
{
    file.shortReads = file.readsAtEnd = 0;
    const bool read = reader.read(&image);
    if (!read || image.isNull() || CutShort(format, file))
        throw refuse("picture.damaged");
}

// A run-length BMP may leave pixels unset: escapes that jump ahead, or end a
// row or the picture early. Qt's decoder leaves them as it finds them, so
// the picture is decoded twice, into pictures filled differently
// beforehand: where the two differ the file set nothing, and the pixel is
// transparent, which shows black.
QImage DecodeIndexedBmp(WatchedFile &file, QSize size, const Refusals &refuse)
{
    QImage passes[2];
    for (int k = 0; k < 2; ++k) {
        file.seek(0);
        QImageReader reader(&file, "bmp");
        passes[k] = QImage(size, QImage::Format_Indexed8);
        passes[k].fill(uint(k));
        const uchar *prepared = passes[k].constBits();
        Decode(reader, "bmp", file, passes[k], refuse);
        if (passes[k].constBits() != prepared)
            throw std::logic_error("Qt's BMP decoder did not decode into the picture prepared for it");
    }
    QImage image = passes[0].convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        const uchar *first = passes[0].constScanLine(y), *second = passes[1].constScanLine(y);
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            if (first[x] != second[x])
                row[x] = 0;
    }
    return image;
}

// Premultiplied colours are those over black.
lens::Picture Fitted(const QImage &image, const Refusals &refuse)
{
    const lens::PictureBox box = lens::FittedBox(image.width(), image.height());
    const QImage scaled = image.scaled(box.width, box.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (scaled.size() != QSize(box.width, box.height))
        throw refuse("picture.cannotFit");
    lens::Picture picture;
    for (int y = 0; y < box.height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        for (int x = 0; x < box.width; ++x)
            picture.setPixel(box.left + x, box.top + y, row[x] & 0xFFFFFFu);
    }
    return picture;
}

} // namespace

lens::Picture ReadPictureFile(const QByteArray &path, const lens::Texts &texts)
{
    const Refusals refuse(path, texts);
    QFile file;
    Open(path, file, refuse);
    WatchedFile watched(file);
    watched.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const Quiet quiet;
    QImageReader::setAllocationLimit(MaxDecodedMegabytes);
    QImageReader reader(&watched);
    // A photo stands as it was taken.
    reader.setAutoTransform(true);
    const QByteArray format = CheckFormat(reader, refuse);
    if (format == "jpeg")
        CheckScans(file, refuse);
    CheckSize(reader, refuse);
    QImage image;
    if (format == "bmp" && reader.imageFormat() == QImage::Format_Indexed8)
        image = DecodeIndexedBmp(watched, reader.size(), refuse);
    else
        Decode(reader, format, watched, image, refuse);
    lens::Picture picture = Fitted(image, refuse);
    refuse.check(lens::CheckFitted(picture));
    return picture;
}

} // namespace render
