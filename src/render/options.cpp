#include "options.h"

#include "lens/format.h"
#include "lens/ownpicture.h"

#include <QLocale>
#include <QMap>
#include <QSet>

#include <cmath>

namespace render {

namespace {

QString Limit(int hundredths)
{
    return QString::fromStdString(lens::FormatFixed(hundredths / 100.0, 2, ","));
}

const QStringList ValueOptions = {"--x", "--y", "--output", "--csv", "--plot", "--source"};
const QStringList FlagOptions = {"--overlays", "--sweep", "--help", "-h", "--version"};

struct Parsed {
    QMap<QString, QString> values;
    // The values as given, for a file name that is no text.
    QMap<QString, QByteArray> bytes;
    QSet<QString> flags;
};

// Splits "--name value" and "--name=value"; a value may start with '-'.
Parsed Split(const QList<QByteArray> &arguments)
{
    Parsed parsed;
    for (int k = 0; k < arguments.size(); ++k) {
        QString name = QString::fromLocal8Bit(arguments[k]), value;
        QByteArray bytes;
        const int equals = name.indexOf('=');
        const bool inlineValue = name.startsWith("--") && equals > 0;
        if (inlineValue) {
            value = name.mid(equals + 1);
            bytes = arguments[k].mid(arguments[k].indexOf('=') + 1);
            name = name.left(equals);
        }
        if (FlagOptions.contains(name)) {
            if (inlineValue)
                throw UsageError(QStringLiteral("%1 nimmt keinen Wert").arg(name));
            parsed.flags.insert(name);
            continue;
        }
        if (!ValueOptions.contains(name))
            throw UsageError(name.startsWith('-') ? QStringLiteral("unbekannte Option %1").arg(Quoted(name))
                                                  : QStringLiteral("unerwartetes Argument %1").arg(Quoted(name)));
        if (!inlineValue) {
            if (++k == arguments.size())
                throw UsageError(QStringLiteral("%1 braucht einen Wert").arg(name));
            bytes = arguments[k];
            value = QString::fromLocal8Bit(bytes);
        }
        if (parsed.values.contains(name))
            throw UsageError(QStringLiteral("%1 ist mehrfach angegeben").arg(name));
        parsed.values.insert(name, value);
        parsed.bytes.insert(name, bytes);
    }
    return parsed;
}

void Forbid(const Parsed &parsed, const QStringList &names, const QString &why)
{
    for (const QString &name : names)
        if (parsed.values.contains(name) || parsed.flags.contains(name))
            throw UsageError(QStringLiteral("%1 %2").arg(name, why));
}

// Only the CSV may go to standard output, which a data line or another
// output would share otherwise.
QString FileName(const Parsed &parsed, const QString &name)
{
    const QString value = parsed.values.value(name);
    if (parsed.values.contains(name) && value.isEmpty())
        throw UsageError(QStringLiteral("%1 braucht einen Dateinamen").arg(name));
    if (value == QLatin1String("-") && name != QLatin1String("--csv"))
        throw UsageError(QStringLiteral("%1 schreibt nur in Dateien, nicht auf die Standardausgabe").arg(name));
    return value;
}

// "-0.70", "-0,7", "1": a value on the scroll bars' grid of hundredths,
// within +-limit hundredths.
int ParseHundredths(const QString &option, const QString &text, int limit)
{
    QString number = text.trimmed();
    number.replace(',', '.');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        throw UsageError(QStringLiteral("%1 erwartet eine Zahl, nicht %2").arg(option, Quoted(text)));
    // The number as read, without the blanks and line breaks around it.
    const QString shown = text.trimmed();
    const double hundredths = value * 100;
    if (std::abs(hundredths) > limit + 1e-6)
        throw UsageError(QStringLiteral("%1 %2 liegt außerhalb von -%3 bis %3").arg(option, shown, Limit(limit)));
    if (std::abs(hundredths - std::round(hundredths)) > 1e-6)
        throw UsageError(
            QStringLiteral("%1 %2 liegt nicht auf dem Raster von 0,01 Einstein-Radien").arg(option, shown));
    return int(std::round(hundredths));
}

} // namespace

QString Quoted(const QString &text)
{
    return Quoted(text.toUtf8());
}

QString Quoted(const QByteArray &utf8)
{
    return QString::fromStdString(lens::QuotedName(lens::Texts(), utf8.toStdString()));
}

Options ParseOptions(const QList<QByteArray> &arguments)
{
    const Parsed parsed = Split(arguments);
    Options options;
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
        Forbid(parsed, {"--x", "--output", "--overlays"}, QStringLiteral("passt nicht zu --sweep"));
    } else {
        Forbid(parsed, {"--csv", "--plot"}, QStringLiteral("gibt es nur zusammen mit --sweep"));
        if (parsed.flags.contains("--overlays") && !parsed.values.contains("--output"))
            throw UsageError(QStringLiteral("--overlays braucht --output"));
    }
    if (parsed.values.contains("--x"))
        options.position.x = ParseHundredths("--x", parsed.values["--x"], lens::ScrollLimitX);
    if (parsed.values.contains("--y"))
        options.position.y = ParseHundredths("--y", parsed.values["--y"], lens::ScrollLimitY);
    options.output = FileName(parsed, "--output");
    options.overlays = parsed.flags.contains("--overlays");
    options.csv = FileName(parsed, "--csv");
    options.plot = FileName(parsed, "--plot");
    if (parsed.values.contains("--source")) {
        options.source = parsed.values["--source"];
        options.sourceBytes = parsed.bytes["--source"];
        if (options.source.isEmpty())
            throw UsageError(QStringLiteral("--source braucht einen Namen oder einen Dateinamen"));
    }
    if (options.mode == Options::Mode::Sweep && options.csv.isEmpty() && options.plot.isEmpty())
        options.csv = QStringLiteral("-");
    return options;
}

QString HelpText()
{
    return QStringLiteral(
        "Aufruf:\n"
        "  lenssim-render [--source QUELLE] [--x X] [--y Y] [--output DATEI.png] [--overlays]\n"
        "  lenssim-render --sweep [--source QUELLE] [--y Y] [--csv DATEI|-] [--plot DATEI.png]\n"
        "\n"
        "Berechnet ohne Fenster das Bild eines Sterns (oder eines anderen Bildes)\n"
        "hinter einer punktförmigen Gravitationslinse (einem stellaren Schwarzen\n"
        "Loch) und seine Verstärkung, und vergleicht sie mit der exakten Verstärkung.\n"
        "\n"
        "Optionen:\n"
        "  --source QUELLE\n"
        "                 Was hinter der Linse steht (Vorgabe stern):\n"
        "                 stern    der Stern wie im Fenster\n"
        "                 gitter   ein Gitter aus Linien im Abstand von 0,1\n"
        "                          Einstein-Radien, durch den Ort des Sterns\n"
        "                 galaxie  eine Spiralgalaxie um den Ort des Sterns\n"
        "                 DATEI    ein eigenes Bild: PNG, JPEG, BMP, GIF (das erste\n"
        "                          Bild) oder WebP, höchstens 256 MB und 50\n"
        "                          Millionen Pixel. Es wird ohne Verzerrung auf\n"
        "                          700 x 400 Pixel gebracht und mittig gesetzt,\n"
        "                          der Rest bleibt schwarz. Eine Datei namens\n"
        "                          gitter als ./gitter angeben.\n"
        "  --x X          Linsenposition nach rechts, in Einstein-Radien, wie die\n"
        "                 Anzeige im Fenster: -3,40 bis 3,40 in Schritten von 0,01\n"
        "                 (Vorgabe -0,70). Punkt oder Komma als Dezimalzeichen.\n"
        "  --y Y          Linsenposition nach oben, -1,20 bis 1,20 in Schritten von\n"
        "                 0,01 (Vorgabe 0,20).\n"
        "  --output DATEI Speichert das berechnete Bild als PNG (24 Bit).\n"
        "  --overlays     Zeichnet Einstein-Ring, Linse und Achsen ins Bild wie das\n"
        "                 Fenster nach dem ersten Start (nur mit --output).\n"
        "  --sweep        Läuft die Linse über alle x von -3,40 bis 3,40 (681\n"
        "                 Positionen) bei der Höhe --y.\n"
        "  --csv DATEI    Schreibt die Werte des Durchlaufs als CSV; \"-\" oder ohne\n"
        "                 --csv und --plot: auf die Standardausgabe.\n"
        "  --plot DATEI   Zeichnet die Lichtkurve als PNG: gemessene Helligkeit, beim\n"
        "                 Stern dazu die drei exakten Kurven und darunter die\n"
        "                 Abweichung in Prozent.\n"
        "  --help, -h     Zeigt diese Hilfe.\n"
        "  --version      Zeigt die Version.\n"
        "\n"
        "Ausgabe für eine Position (durch Tabulatoren getrennt) und je Zeile des\n"
        "Durchlaufs (durch Kommas getrennt):\n"
        "  x, y           Linsenposition in Einstein-Radien\n"
        "  offset_x/_y    Versatz der Linse vom Ort des Sterns (der Bildmitte) in\n"
        "                 Pixeln (y nach unten)\n"
        "  lit            nicht schwarze Pixel des berechneten Bildes\n"
        "  source_lit     nicht schwarze Pixel der Quelle ohne Linse (Stern: 1005)\n"
        "  brightness     lit / source_lit; beim Stern die Helligkeit, die das\n"
        "                 Fenster anzeigt\n"
        "  point_source   exakte Verstärkung einer punktförmigen Quelle (inf auf\n"
        "                 der Linse)\n"
        "  finite_source  exakte Verstärkung einer gleichmäßig hellen Scheibe von\n"
        "                 der Größe des Sterns (Witt und Mao 1994)\n"
        "  own_lens       dieselbe Scheibe, exakt unter der Linse des Programms\n"
        "                 (volle Winkel statt kleiner, ohne Runden und Pixel)\n"
        "\n"
        "Die drei exakten Werte gelten nur für den Stern; bei jeder anderen Quelle\n"
        "steht dort nan.\n"
        "\n"
        "Die Helligkeit zählt Pixel, nicht Licht: jedes nicht schwarze Pixel zählt\n"
        "ganz, so schwach es auch leuchtet. Sie misst also, um wie viel die Linse\n"
        "die leuchtende Fläche vergrößert. Füllt ein Foto ohne schwarze Pixel das\n"
        "ganze Bild (Seitenverhältnis 7:4), kann keine Fläche hinzukommen: es zeigt\n"
        "1,00 oder weniger, denn Strahlen, die neben dem Bild ankommen, bleiben\n"
        "schwarz. Eine ganz schwarze Quelle hat keine Helligkeit und wird abgelehnt.\n"
        "\n"
        "Fehlerhafte Eingaben und Bilder, die sich nicht lesen lassen, enden mit\n"
        "einer Meldung und dem Status 2.\n");
}

} // namespace render
