#pragma once

#include "lens/picture.h"
#include "lensqt/imageview.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// lenssim-render run as a process, as the user runs it.
struct RenderResult {
    int status = -1;
    QString out;
    QString err;
};

// The built lenssim-render, under a German locale so that a decimal comma
// would show if the output followed the user's locale; `variables` adds
// to its environment ("NAME=value").
inline RenderResult Render(const QStringList &arguments, const QString &workingDirectory = {},
                           const QStringList &variables = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANG", "de_DE.UTF-8");
    environment.insert("LC_ALL", "de_DE.UTF-8");
    for (const QString &variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    process.setProcessEnvironment(environment);
    process.start(LENSSIM_RENDER_BINARY, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

inline QImage PictureOf(const lens::Picture &picture)
{
    return lensqt::ImageView(picture).copy();
}

// Colour type 2 at bit depth 8 in the PNG header: 24-bit RGB without alpha.
inline bool IsRgb24Png(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(26);
    return head.size() == 26 && head.startsWith("\x89PNG") && head[24] == 8 && head[25] == 2;
}

// The first differing pixel, for a readable failure.
inline QString FirstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 x %2").arg(actual.width()).arg(actual.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    return {};
}
