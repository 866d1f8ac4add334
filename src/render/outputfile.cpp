/*
 * Opens the place a result is written to and makes the result final. The constructor chooses one
 * of two holders, a QSaveFile for regular or new files or a plain QFile for standard output and
 * devices, and device() and commit() go by which one is set. Callers write through device(), then
 * call commit().
 */
#include "outputfile.h"

#include "options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace render {

namespace {

UsageError CannotWrite(const QString &path, const lens::Texts &texts)
{
    const QFileInfo info(path);
    // The order matters: a directory is named first, then a missing parent, so "charts/a.csv"
    // without "charts" gives the noDirectory text.
    const char *why = info.isDir()             ? "render.error.output.directory"
                      : !info.dir().exists() ? "render.error.output.noDirectory"
                                             : "render.error.output.unwritable";
    return UsageError(QString::fromStdString(texts(why, {{"name", Quoted(texts, path).toStdString()}})));
}

} // namespace

OutputFile::OutputFile(const QString &path, const lens::Texts &texts) : path_(path), texts_(texts)
{
    const QFileInfo info(path);
    if (path == QLatin1String("-")) {
        direct_ = std::make_unique<QFile>();
        if (!direct_->open(stdout, QIODevice::WriteOnly))
            throw UsageError(QString::fromStdString(texts("render.error.output.standardOutput")));
    } else if (info.exists() && !info.isFile() && !info.isDir()) {
        direct_ = std::make_unique<QFile>(path);
        if (!direct_->open(QIODevice::WriteOnly))
            throw CannotWrite(path, texts);
    } else {
        saved_ = std::make_unique<QSaveFile>(path);
        // Directories come here too, and are refused before a QSaveFile is opened on them.
        if (info.isDir() || !saved_->open(QIODevice::WriteOnly))
            throw CannotWrite(path, texts);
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
    // A successful flush() alone could hide an earlier failed write, so error() is asked as well.
    const bool written = saved_ ? saved_->commit() : direct_->flush() && direct_->error() == QFile::NoError;
    if (!written)
        throw CannotWrite(path_, texts_);
}

} // namespace render
