/*
 * Looks up the embedded style sheets by the name in their comment and sets the match on the
 * application. The sheets are read again on each call, with nothing cached between calls.
 * setStyle() relies on trySetStyle() for the work and adds only the error box.
 */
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
    // A sheet without such a comment, or one that could not be opened, gives an empty name, which
    // styleNames() still lists.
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
        // If two sheets carry the same name, the first in file name order wins.
        if (nameInside(sheet).compare(name, Qt::CaseInsensitive) == 0) {
            qApp->setStyleSheet(sheet);
            return true;
        }
    }
    return false;
}

bool StyleManager::setStyle(const QString &name, const lens::Texts &texts, QWidget *parent)
{
    if (trySetStyle(name))
        return true;
    const auto text = [&texts](const char *key, std::initializer_list<lens::TextArg> args = {}) {
        return QString::fromStdString(texts(key, args));
    };
    QMessageBox box(QMessageBox::Critical, text("window.error.title"),
                    text("window.error.style", {{"name", name.toStdString()}}), QMessageBox::NoButton, parent);
    box.addButton(text("window.error.close"), QMessageBox::AcceptRole);
    // Runs its own event loop until the box is closed, so the caller gets its false only
    // afterwards.
    box.exec();
    return false;
}
