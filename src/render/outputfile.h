#pragma once

#include "lens/texts.h"

#include <QString>

#include <memory>

class QFile;
class QIODevice;
class QSaveFile;

namespace render {

// One output, opened before any work so that a bad path costs nothing. A
// regular file appears only complete, on commit(), and is never left half
// written; "-" is standard output, and a device such as /dev/null is
// written to directly rather than replaced by a file. Throws UsageError,
// worded in the texts' language.
class OutputFile {
public:
    OutputFile(const QString &path, const lens::Texts &texts);
    ~OutputFile();

    QIODevice &device();
    void commit();

private:
    QString path_;
    lens::Texts texts_;
    std::unique_ptr<QSaveFile> saved_;
    std::unique_ptr<QFile> direct_;
};

} // namespace render
