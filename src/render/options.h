#pragma once

#include "lens/binarylens.h"
#include "lens/model.h"
#include "lens/texts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace render {

// Bad input, worded for the user in the language asked for.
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
    // A shipped picture's name or a file, and the bytes the user gave for
    // it, which open the file even where they are no text.
    QString source = QStringLiteral("stern");
    QByteArray sourceBytes = "stern";
    // --planet Q:S and --angle: a planet beside the lens.
    std::optional<lens::BinaryLens> planet;
};

// The language --lang asks for, the source language without it. Throws
// UsageError, worded in the source language, for a language the program
// does not carry.
std::string AskedLanguage(const QList<QByteArray> &arguments);

// The arguments without the program name, as the system hands them over.
// Throws UsageError, worded in the texts' language.
Options ParseOptions(const QList<QByteArray> &arguments, const lens::Texts &texts);

QString HelpText(const lens::Texts &texts);

// Text the user gave, as the core quotes it in messages: in the
// language's quotation marks and on one line whatever it holds. A file name
// given as bytes may be no text at all.
QString Quoted(const lens::Texts &texts, const QString &text);
QString Quoted(const lens::Texts &texts, const QByteArray &utf8);

} // namespace render
