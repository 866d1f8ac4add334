/*
 * Turns the program's raw command line into an Options value, or throws a UsageError whose message
 * is already worded and quoted for the user. Two passes read the same arguments: AskedLanguage
 * first finds the language, then ParseOptions, given the texts of that language, does the full
 * reading. Within ParseOptions, Split sorts the arguments into values and flags, the mode decides
 * which of them may stand together, and small parsers check each value. HelpText fills the help
 * message from the constants those parsers check against, so the stated limits follow the enforced
 * ones.
 */
#include "options.h"

#include "lens/brightness.h"
#include "lens/constants.h"
#include "lens/ownpicture.h"

#include <QLocale>
#include <QMap>
#include <QSet>

#include <cmath>

namespace render {

namespace {

// A message from the catalogue, with its placeholders filled in.
UsageError Error(const lens::Texts &texts, const char *key, std::initializer_list<lens::TextArg> args = {})
{
    // Built here but thrown by the caller; main catches UsageError apart from other exceptions and
    // exits with status 2 instead of 1.
    return UsageError(QString::fromStdString(texts(key, args)));
}

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

// Split and AskedLanguage both consult this list to know which arguments swallow the next one. An
// option missing here is refused as unknown, and its value would be taken for an argument of its
// own.
const QStringList ValueOptions = {"--x", "--y", "--output", "--csv", "--plot", "--source", "--lang", "--planet", "--angle"};
const QStringList FlagOptions = {"--overlays", "--sweep", "--help", "-h", "--version"};

// Presence of a key counts as well as its value: "--output=" stores an empty string, which is an
// error later, while an absent --output simply means no picture.
struct Parsed {
    QMap<QString, QString> values;
    // The values as given, for a file name that is no text.
    QMap<QString, QByteArray> bytes;
    // A set, so a flag given twice is accepted, unlike a repeated value option.
    QSet<QString> flags;
};

// Splits "--name value" and "--name=value"; a value may start with '-'.
Parsed Split(const lens::Texts &t, const QList<QByteArray> &arguments)
{
    Parsed parsed;
    for (int k = 0; k < arguments.size(); ++k) {
        QString name = QString::fromLocal8Bit(arguments[k]), value;
        QByteArray bytes;
        // The first '=' divides, so "--output=a=b.png" names the file "a=b.png". Without the
        // leading "--" nothing is split: "-h=1" stays whole and is refused as unknown.
        const int equals = name.indexOf('=');
        const bool inlineValue = name.startsWith("--") && equals > 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            // The '=' is sought again in the raw bytes, because one decoded character may take
            // several bytes and the index found in the text need not fit.
            bytes = arguments[k].mid(arguments[k].indexOf('=') + 1);
            name = name.left(equals);
        }
        if (FlagOptions.contains(name)) {
            if (inlineValue)
                throw Error(t, "render.error.no_value_taken", {{"option", Utf8(name)}});
            parsed.flags.insert(name);
            continue;
        }
        if (!ValueOptions.contains(name))
            throw Error(t, name.startsWith('-') ? "render.error.unknown_option" : "render.error.unexpected",
                        {{"name", Utf8(Quoted(t, name))}});
        // The next argument is the value whatever it looks like, which lets "--x -0.7" through;
        // equally "--x --help" makes "--help" the value of --x. The increment also keeps the loop
        // from reading the value as an option.
        if (!inlineValue) {
            if (++k == arguments.size())
                throw Error(t, "render.error.value_missing", {{"option", Utf8(name)}});
            bytes = arguments[k];
            value = QString::fromLocal8Bit(bytes);
        }
        if (parsed.values.contains(name))
            throw Error(t, "render.error.repeated", {{"option", Utf8(name)}});
        parsed.values.insert(name, value);
        parsed.bytes.insert(name, bytes);
    }
    return parsed;
}

void Forbid(const lens::Texts &t, const Parsed &parsed, const QStringList &names, const char *why)
{
    // Checks values and flags alike, and reports the first hit in the order of names, not in that
    // of the command line.
    for (const QString &name : names)
        if (parsed.values.contains(name) || parsed.flags.contains(name))
            throw Error(t, why, {{"option", Utf8(name)}});
}

// Only the CSV may go to standard output, which a data line or another
// output would share otherwise.
QString FileName(const lens::Texts &t, const Parsed &parsed, const QString &name)
{
    // An option not given yields an empty string, and one given empty is refused, so callers can
    // read an empty result as "not asked for".
    const QString value = parsed.values.value(name);
    if (parsed.values.contains(name) && value.isEmpty())
        throw Error(t, "render.error.file_name_missing", {{"option", Utf8(name)}});
    if (value == QLatin1String("-") && name != QLatin1String("--csv"))
        throw Error(t, "render.error.files_only", {{"option", Utf8(name)}});
    return value;
}

// A number with a decimal point or comma, finite.
double ParseNumber(const lens::Texts &t, const QString &option, const QString &text)
{
    // Every comma becomes a point, so there is no grouping of thousands: "1,000" is 1, and
    // "1,000.5" becomes "1.000.5" and is refused.
    QString number = text.trimmed();
    number.replace(',', '.');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        throw Error(t, "render.error.not_a_number", {{"option", Utf8(option)}, {"text", Utf8(Quoted(t, text))}});
    return value;
}

// "-0.70", "-0,7", "1": a value on the scroll bars' grid of hundredths,
// within +-limit hundredths.
int ParseHundredths(const lens::Texts &t, const QString &option, const QString &text, int limit)
{
    const double value = ParseNumber(t, option, text);
    // The number as read, without the blanks and line breaks around it.
    const std::string shown = Utf8(Quoted(t, text.trimmed()));
    const double hundredths = value * 100;
    // The slack absorbs the rounding of the product. With a limit of 150, "1.5" gives 150 and
    // passes, "1.51" gives 151 and is refused.
    if (std::abs(hundredths) > limit + 1e-6)
        throw Error(t, "render.error.out_of_range",
                    {{"option", Utf8(option)}, {"text", shown}, {"limit", t.number(limit / 100.0, 2)}});
    // "0.705" lies half a step off the grid and is refused. "0.29" times 100 comes out just below
    // 29 in binary, so it needs the tolerance here and the rounding below, where a plain cast
    // would cut it to 28.
    if (std::abs(hundredths - std::round(hundredths)) > 1e-6)
        throw Error(t, "render.error.off_grid",
                    {{"option", Utf8(option)}, {"text", shown}, {"step", t.number(lens::ScrollSmallStep / 100.0, 2)}});
    return int(std::round(hundredths));
}

// "0,001:1,3" and "0.001:1.3" alike; --angle in degrees, 0 without it.
lens::BinaryLens ParsePlanet(const lens::Texts &t, const Parsed &parsed)
{
    const QString text = parsed.values.value("--planet");
    // A colon separates the two numbers because a comma may be a decimal sign. Exactly two
    // non-blank parts are required, so "1:2:3" and "0.001:" get the message about the form rather
    // than one about a bad number.
    const QStringList parts = text.split(':');
    if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
        throw Error(t, "render.error.planet_form", {{"text", Utf8(Quoted(t, text))}});
    lens::BinaryLens planet{ParseNumber(t, "--planet", parts[0]), ParseNumber(t, "--planet", parts[1]), 0};
    if (parsed.values.contains("--angle"))
        planet.angle = ParseNumber(t, "--angle", parsed.values.value("--angle"));
    const std::string q = Utf8(Quoted(t, parts[0].trimmed())), s = Utf8(Quoted(t, parts[1].trimmed()));
    switch (lens::InvalidBinaryParameter(planet)) {
    case lens::BinaryParameter::MassRatio:
        throw Error(t, "render.error.planet_q", {{"text", q},
                                                 {"low", t.figure(lens::MinBinaryMassRatio, 6)},
                                                 {"high", t.number(lens::MaxBinaryMassRatio, 0)}});
    case lens::BinaryParameter::Separation:
        throw Error(t, "render.error.planet_s", {{"text", s},
                                                 {"low", t.number(lens::MinBinarySeparation, 1)},
                                                 {"high", t.number(lens::MaxBinarySeparation, 0)}});
    case lens::BinaryParameter::Angle:
        throw Error(t, "render.error.planet_angle",
                    {{"text", Utf8(Quoted(t, parsed.values.value("--angle").trimmed()))},
                     {"high", t.number(lens::MaxBinaryAngle, 0)}});
    case lens::BinaryParameter::None:
        break;
    }
    return planet;
}

} // namespace

// Goes through UTF-8 to the overload for bytes, so both kinds of text are quoted by one rule.
QString Quoted(const lens::Texts &texts, const QString &text)
{
    return Quoted(texts, text.toUtf8());
}

QString Quoted(const lens::Texts &texts, const QByteArray &utf8)
{
    return QString::fromStdString(lens::QuotedName(texts, utf8.toStdString()));
}

// Read as the options are, but only for --lang, so that every other
// message can be worded in the language asked for. A language unknown or
// missing is reported in the source language.
std::string AskedLanguage(const QList<QByteArray> &arguments)
{
    const lens::Texts source;
    // Has to step over values just as Split does: in "--output --lang" the second word is a file
    // name, not a request for a language. Other faults are passed over here and left for Split to
    // report.
    for (int k = 0; k < arguments.size(); ++k) {
        const QByteArray &argument = arguments[k];
        const int equals = argument.startsWith("--") ? argument.indexOf('=') : -1;
        const QString name = QString::fromLocal8Bit(equals > 0 ? argument.left(equals) : argument);
        if (!ValueOptions.contains(name))
            continue;
        const bool language = name == QLatin1String("--lang");
        QByteArray value;
        if (equals > 0)
            value = argument.mid(equals + 1);
        else if (k + 1 < arguments.size())
            value = arguments[++k];
        else if (language)
            throw Error(source, "language.missing", {{"languages", source.list(lens::Texts::Languages())}});
        if (!language)
            continue;
        if (!lens::Texts::Has(value.toStdString()))
            throw Error(source, "language.unknown",
                        {{"name", Utf8(Quoted(source, value))}, {"languages", source.list(lens::Texts::Languages())}});
        // The first --lang decides; a second one is refused later by Split as repeated.
        return value.toStdString();
    }
    return std::string(lens::Texts::SourceLanguage);
}

Options ParseOptions(const QList<QByteArray> &arguments, const lens::Texts &t)
{
    const Parsed parsed = Split(t, arguments);
    Options options;
    // Help comes before the checks on combinations, so "--help --csv a.csv" still prints it. Split
    // has already run, though, and a malformed argument beside --help is an error.
    if (parsed.flags.contains("--help") || parsed.flags.contains("-h")) {
        options.mode = Options::Mode::Help;
        return options;
    }
    if (parsed.flags.contains("--version")) {
        options.mode = Options::Mode::Version;
        return options;
    }
    if (parsed.flags.contains("--sweep")) {
        options.mode = Options::Mode::Sweep;
        // A sweep takes only the vertical position, and the single picture with its overlays is
        // written by the other mode alone.
        Forbid(t, parsed, {"--x", "--output", "--overlays"}, "render.error.not_with_sweep");
    } else {
        Forbid(t, parsed, {"--csv", "--plot"}, "render.error.sweep_only");
        if (parsed.flags.contains("--overlays") && !parsed.values.contains("--output"))
            throw Error(t, "render.error.overlays_need_output");
    }
    // Without the option the default position in Options stands.
    if (parsed.values.contains("--x"))
        options.position.x = ParseHundredths(t, "--x", parsed.values["--x"], lens::ScrollLimitX);
    if (parsed.values.contains("--y"))
        options.position.y = ParseHundredths(t, "--y", parsed.values["--y"], lens::ScrollLimitY);
    options.output = FileName(t, parsed, "--output");
    options.overlays = parsed.flags.contains("--overlays");
    options.csv = FileName(t, parsed, "--csv");
    options.plot = FileName(t, parsed, "--plot");
    if (parsed.values.contains("--source")) {
        options.source = parsed.values["--source"];
        options.sourceBytes = parsed.bytes["--source"];
        if (options.source.isEmpty())
            throw Error(t, "render.error.source_missing");
    }
    // Only ParsePlanet reads --angle, so on its own it would be silently ignored.
    if (parsed.values.contains("--angle") && !parsed.values.contains("--planet"))
        throw Error(t, "render.error.angle_needs_planet");
    if (parsed.values.contains("--planet"))
        options.planet = ParsePlanet(t, parsed);
    // A sweep must leave a result somewhere: with neither file named, the CSV goes to standard
    // output. With --plot alone no CSV is written.
    if (options.mode == Options::Mode::Sweep && options.csv.isEmpty() && options.plot.isEmpty())
        options.csv = QStringLiteral("-");
    return options;
}

QString HelpText(const lens::Texts &t)
{
    // Dividing by 100.0 keeps the fraction that integer division would drop: 150 becomes 1.5, not
    // 1.
    const auto radii = [&t](int hundredths) { return t.number(hundredths / 100.0, 2); };
    // The names in quotes must match the placeholders of the catalogue's help text. Megabytes are
    // counted as 2^20 bytes and megapixels as 1000000 pixels, both cut to whole numbers, so a
    // limit between two steps is shown rounded down.
    return QString::fromStdString(t("render.help", {{"languages", t.list(lens::Texts::Languages())},
                                                    {"source", std::string(lens::Texts::SourceLanguage)},
                                                    {"limitX", radii(lens::ScrollLimitX)},
                                                    {"limitY", radii(lens::ScrollLimitY)},
                                                    {"step", radii(lens::ScrollSmallStep)},
                                                    {"initialX", radii(lens::InitialScrollX)},
                                                    {"initialY", radii(-lens::InitialScrollY)},
                                                    {"steps", std::to_string(lens::SweepSteps)},
                                                    {"megabytes", std::to_string(lens::MaxPictureFileBytes >> 20)},
                                                    {"megapixels", std::to_string(lens::MaxPicturePixels / 1000000)},
                                                    {"width", std::to_string(lens::PictureWidth)},
                                                    {"height", std::to_string(lens::PictureHeight)},
                                                    {"starPixels", std::to_string(lens::BrightnessNorm)},
                                                    {"one", t.number(1, 2)},
                                                    {"gridSpacing", t.number(lens::GridSpacing, 1)},
                                                    {"smallPixels", std::to_string(lens::SmallStarLit)},
                                                    {"qLow", t.figure(lens::MinBinaryMassRatio, 6)},
                                                    {"qHigh", t.number(lens::MaxBinaryMassRatio, 0)},
                                                    {"sLow", t.number(lens::MinBinarySeparation, 1)},
                                                    {"sHigh", t.number(lens::MaxBinarySeparation, 0)},
                                                    {"angleHigh", t.number(lens::MaxBinaryAngle, 0)}}));
}

} // namespace render
