#pragma once

#include "writer/LineSink.h"

#include <QByteArray>
#include <QString>

// An output text file that replaces its target only when it is complete. Opening starts a hidden
// temporary file beside the target, named after it (".lunmar.c~" for "lunmar.cfg"); each line goes
// to the temporary file at once; close() flushes it to disk and renames it over the target. A
// symbolic link is written through, even one whose file does not exist yet.
//
// Where the folder refuses new files but the target exists and may be written, the target is
// emptied and written in place instead, and close() flushes it.
//
// Every failure throws InOutError with the system's error number. A file that is destroyed without
// a successful close() removes its temporary file and leaves the target as it was; a process that
// dies on the way leaves at most that one temporary file, which the next open replaces.
class TextFile : public LineSink
{
public:
    explicit TextFile(const QString &path);
    ~TextFile() override;
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // Once per process, before the first file: a write past the file-size limit must fail with
    // EFBIG instead of ending the program.
    static void prepareProcess();

    void writeLine(const QByteArray &bytes) override;
    void close();

private:
    void discard() noexcept;

    QByteArray target_;
    QByteArray temporary_; // empty when writing in place
    int fd_ = -1;
};
