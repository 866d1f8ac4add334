/*
 * Fixes Qt's scaling and event loop through environment variables, and reads the window's language
 * from the command line. PrepareQtEnvironment() has to run before the application object is built,
 * since Qt takes up these settings then. ReadWindowArguments() stops with a refusal at the first
 * --lang it cannot use; otherwise it returns a language and the notes.
 */
#include "startup.h"

#include "lens/ownpicture.h"
#include "lens/texts.h"

#include <QCoreApplication>

void PrepareQtEnvironment()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    // A run pumps events 34 times; through the GLib main loop each pump
    // costs about three times as much, and the program needs nothing of it.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

namespace {

const QString LanguageOption = QStringLiteral("--lang");


} // namespace

WindowArguments ReadWindowArguments(const QStringList &arguments)
{
    WindowArguments read{std::string(lens::Texts::SourceLanguage), false, {}, {}};
    const lens::Texts source;
    const std::string carried = source.list(lens::Texts::Languages());
    QStringList ignored;
    for (int k = 0; k < arguments.size(); ++k) {
        const QString &argument = arguments[k];
        const bool inlineValue = argument.startsWith(LanguageOption + '=');
        if (argument != LanguageOption && !inlineValue) {
            ignored << argument;
            continue;
        }
        // With --lang as a separate word, ++k steps on to its value, so the loop does not take
        // that value for an argument of its own.
        if (!inlineValue && ++k == arguments.size()) {
            read.refusal = QString::fromStdString(source("language.missing", {{"languages", carried}}));
            return read;
        }
        const QString asked = inlineValue ? argument.mid(LanguageOption.size() + 1) : arguments[k];
        const std::string language = asked.toStdString();
        if (!lens::Texts::Has(language)) {
            read.refusal = QString::fromStdString(
                source("language.unknown", {{"name", lens::QuotedName(source, language)}, {"languages", carried}}));
            return read;
        }
        read.language = language;
        read.languageGiven = true;
    }
    // The notes wait until the loop is over because the last --lang wins, and its language also
    // words the note on an argument that came before it.
    const lens::Texts texts(read.language);
    for (const QString &argument : ignored)
        read.notes << QString::fromStdString(
            texts("window.argument.ignored", {{"name", lens::QuotedName(texts, argument.toStdString())}}));
    return read;
}
