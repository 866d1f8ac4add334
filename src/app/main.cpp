#include "ui/form1.h"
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

// Every position and size in the window is in device pixels.
void TurnOffScaling()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
}

} // namespace

int main(int argc, char *argv[])
{
    TurnOffScaling();
    Application app(argc, argv);
    // For checking the look without the style: LENSSIM_STYLE names another.
    const QString style = qEnvironmentVariableIsSet("LENSSIM_STYLE") ? qEnvironmentVariable("LENSSIM_STYLE")
                                                                      : QString::fromLatin1(StyleName);
    StyleManager::setStyle(style);
    TForm1 Form1;
    Form1.showMaximized();
    return app.exec();
}
