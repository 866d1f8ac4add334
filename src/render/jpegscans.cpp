#include "jpegscans.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace render {

namespace {

// The device's bytes one at a time, read in blocks.
class Bytes {
public:
    explicit Bytes(QIODevice &device) : device_(device) {}

    // The next byte, or -1 at the end.
    int next()
    {
        if (at_ == block_.size()) {
            block_ = device_.read(BlockSize);
            at_ = 0;
            if (block_.isEmpty())
                return -1;
        }
        return static_cast<unsigned char>(block_[at_++]);
    }

    void skip(qint64 count)
    {
        const qint64 buffered = std::min<qint64>(count, block_.size() - at_);
        at_ += int(buffered);
        if (count > buffered)
            device_.skip(count - buffered);
    }

private:
    static constexpr qint64 BlockSize = 1 << 16;
    QIODevice &device_;
    QByteArray block_;
    int at_ = 0;
};

constexpr int StartOfScan = 0xDA, EndOfImage = 0xD9;

// Markers without a length: the start of the image, restarts and TEM; and
// 0, which after 0xFF in coded data is the byte 0xFF itself.
bool StandsAlone(int code)
{
    return code == 0x00 || code == 0x01 || code == 0xD8 || (code >= 0xD0 && code <= 0xD7);
}

} // namespace

int CountJpegScans(QIODevice &device, int stop)
{
    Bytes in(device);
    int scans = 0;
    for (int byte = in.next(); byte >= 0 && scans < stop; byte = in.next()) {
        // Coded data, and anything else between the markers.
        if (byte != 0xFF)
            continue;
        int code = in.next();
        while (code == 0xFF)
            code = in.next();
        if (code < 0 || code == EndOfImage)
            break;
        if (StandsAlone(code))
            continue;
        const int high = in.next(), low = in.next();
        if (low < 0 || (high << 8 | low) < 2)
            break;
        in.skip((high << 8 | low) - 2);
        scans += code == StartOfScan;
    }
    return scans;
}

} // namespace render
