#include "ui/form1.h"
#include "ui/startup.h"
#include "ui/stylemanager.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

const char *const StyleName = "Aqua Light Slate";

// An error in a handler abandons that handler and is reported, instead of
// ending the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            QMessageBox::critical(nullptr, QStringLiteral("Fehler"), QString::fromUtf8(error.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    PrepareQtEnvironment();
    Application app(argc, argv);
    // The desktop id, so that Wayland compositors match the window to its entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.lenssim.Lenssim"));
    // For checking the look without the style: LENSSIM_STYLE names another.
    const QString style = qEnvironmentVariableIsSet("LENSSIM_STYLE") ? qEnvironmentVariable("LENSSIM_STYLE")
                                                                      : QString::fromLatin1(StyleName);
    StyleManager::setStyle(style);
    TForm1 Form1;
    Form1.showMaximized();
    return app.exec();
}
