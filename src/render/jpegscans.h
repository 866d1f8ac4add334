#pragma once

class QIODevice;

namespace render {

// A JPEG in more scans than this is not decoded: a progressive decoder
// passes over the whole picture once for every scan, and a small file can
// hold many thousands of them. Encoders write ten or so.
constexpr int MaxJpegScans = 100;

// The scans of the JPEG stream from the device's position on, counted up
// to `stop` at most: the start-of-scan markers outside the segments'
// contents and the coded data. Stops at the end of the picture, or of the
// file.
int CountJpegScans(QIODevice &device, int stop);

} // namespace render
