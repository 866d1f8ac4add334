#include "ui/form1.h"
#include "ui/startup.h"
#include "ui/stylemanager.h"
#include "ui/textfit.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {

const char *const StyleName = "Aqua Light Slate";

// An error in a handler abandons that handler and is reported, instead of
// ending the program.
class Application : public QApplication {
public:
    Application(int &argc, char **argv) : QApplication(argc, argv) {}
    void setTexts(const lens::Texts &texts) { texts_ = texts; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            QMessageBox::critical(nullptr, QString::fromStdString(texts_("window.error.title")),
                                  QString::fromUtf8(error.what()));
        }
        return false;
    }

private:
    lens::Texts texts_;
};

void Note(const QString &line)
{
    std::fprintf(stderr, "lenssim: %s\n", line.toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    // A language the program does not carry is refused before Qt starts,
    // which may have words of its own for the standard error.
    QStringList given;
    for (int k = 1; k < argc; ++k)
        given << QString::fromLocal8Bit(argv[k]);
    if (const QString refusal = ReadWindowArguments(given).refusal; !refusal.isEmpty()) {
        Note(refusal);
        return 2;
    }
    PrepareQtEnvironment();
    Application app(argc, argv);
    // Qt has taken its own arguments by now.
    const WindowArguments arguments = ReadWindowArguments(QCoreApplication::arguments().mid(1));
    for (const QString &note : arguments.notes)
        Note(note);
    const lens::Texts texts(arguments.language);
    app.setTexts(texts);
    // The desktop id, so that Wayland compositors match the window to its entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.lenssim.Lenssim"));
    // For checking the look without the style: LENSSIM_STYLE names another.
    const QString style = qEnvironmentVariableIsSet("LENSSIM_STYLE") ? qEnvironmentVariable("LENSSIM_STYLE")
                                                                      : QString::fromLatin1(StyleName);
    StyleManager::setStyle(style, texts);
    TForm1 Form1(arguments.language);
    // For translators: which texts the window's fixed layout cannot hold.
    if (arguments.languageGiven)
        for (const QString &line : Described(UnfittedTexts(Form1.CatalogueTexts()), texts))
            Note(line);
    Form1.showMaximized();
    return app.exec();
}
