#pragma once

#include "lens/model.h"
#include "lens/texts.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace render {

// Bad input, worded for the user in German.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A lens position as the window's readouts show it, in hundredths of an
// Einstein radius: x to the right, y positive above the star.
struct LensPosition {
    int x = lens::InitialScrollX;
    int y = -lens::InitialScrollY;

    // The vertical scroll bar counts downwards.
    lens::ScrollPositions scroll() const { return {x, -y}; }
};

struct Options {
    enum class Mode { Single, Sweep, Help, Version };
    Mode mode = Mode::Single;
    LensPosition position;
    QString output;
    bool overlays = false;
    // "-" is standard output; empty in a sweep means standard output too,
    // unless a chart is asked for instead.
    QString csv;
    QString plot;
    // A shipped picture's name or a file.
    QString source = QStringLiteral("stern");
};

// The arguments without the program name. Throws UsageError, worded in
// the texts' language.
Options ParseOptions(const QStringList &arguments, const lens::Texts &texts);

QString HelpText(const lens::Texts &texts);

// Text the user gave, in German quotes and on one line whatever it holds.
QString Quoted(const QString &text);

} // namespace render
