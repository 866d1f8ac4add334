#pragma once

#include "reading.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace render {

// Bad input, worded for the user in German.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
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
};

// The arguments without the program name. Throws UsageError.
Options ParseOptions(const QStringList &arguments);

QString HelpText();

} // namespace render
