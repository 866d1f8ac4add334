#include "outputfile.h"

#include "options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace render {

namespace {

UsageError CannotWrite(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return UsageError(QStringLiteral("%1 ist ein Verzeichnis, keine Datei").arg(Quoted(path)));
    if (!info.dir().exists())
        return UsageError(QStringLiteral("das Verzeichnis von %1 gibt es nicht").arg(Quoted(path)));
    return UsageError(QStringLiteral("%1 lässt sich nicht schreiben").arg(Quoted(path)));
}

} // namespace

OutputFile::OutputFile(const QString &path) : path_(path)
{
    const QFileInfo info(path);
    if (path == QLatin1String("-")) {
        direct_ = std::make_unique<QFile>();
        if (!direct_->open(stdout, QIODevice::WriteOnly))
            throw UsageError(QStringLiteral("die Standardausgabe lässt sich nicht schreiben"));
    } else if (info.exists() && !info.isFile() && !info.isDir()) {
        direct_ = std::make_unique<QFile>(path);
        if (!direct_->open(QIODevice::WriteOnly))
            throw CannotWrite(path);
    } else {
        saved_ = std::make_unique<QSaveFile>(path);
        if (info.isDir() || !saved_->open(QIODevice::WriteOnly))
            throw CannotWrite(path);
    }
}

// Without commit() a QSaveFile removes what it has written.
OutputFile::~OutputFile() = default;

QIODevice &OutputFile::device()
{
    return saved_ ? static_cast<QIODevice &>(*saved_) : *direct_;
}

void OutputFile::commit()
{
    const bool written = saved_ ? saved_->commit() : direct_->flush() && direct_->error() == QFile::NoError;
    if (!written)
        throw CannotWrite(path_);
}

} // namespace render
