#include "stylemanager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

const QString StyleDirectory = QStringLiteral(":/styles");

QString nameInside(const QString &sheet)
{
    static const QRegularExpression pattern(QStringLiteral(R"(/\*\s*Name:\s*(.*?)\s*\*/)"));
    return pattern.match(sheet).captured(1);
}

QString readSheet(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList sheetPaths()
{
    QStringList paths;
    for (const QString &entry : QDir(StyleDirectory).entryList(QDir::Files, QDir::Name))
        paths << StyleDirectory + QLatin1Char('/') + entry;
    return paths;
}

} // namespace

QStringList StyleManager::styleNames()
{
    QStringList names;
    for (const QString &path : sheetPaths())
        names << nameInside(readSheet(path));
    return names;
}

bool StyleManager::trySetStyle(const QString &name)
{
    for (const QString &path : sheetPaths()) {
        const QString sheet = readSheet(path);
        if (nameInside(sheet).compare(name, Qt::CaseInsensitive) == 0) {
            qApp->setStyleSheet(sheet);
            return true;
        }
    }
    return false;
}

bool StyleManager::setStyle(const QString &name, QWidget *parent)
{
    if (trySetStyle(name))
        return true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"),
                    QStringLiteral("Stil '%1' nicht gefunden").arg(name), QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("S&chließen"), QMessageBox::AcceptRole);
    box.exec();
    return false;
}
