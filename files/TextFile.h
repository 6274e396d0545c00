#pragma once

#include "files/LineSink.h"

#include <QByteArray>
#include <QString>

// An output text file that replaces its target only when it is complete. Opening starts a file of
// its own in the target's folder, with no name yet; each line goes to it at once; close() flushes
// it to disk, links it in under a hidden name no other save uses (".lunmar.cfg~" and six random
// letters for "lunmar.cfg") and renames that over the target. Two saves of one file at once thus
// never touch each other's file: each replaces the target whole, the last one to close winning. A
// symbolic link is written through, even one whose file does not exist yet. On a file system
// without unnamed files the file carries its hidden name from the start.
//
// Where the folder refuses new files but the target exists and may be written, the target is
// emptied and written in place instead, and close() flushes it; unless the file is opened whole
// only, when the folder's refusal is the error.
//
// Every failure throws InOutError with the system's error number. A file that is destroyed without
// a successful close() removes its own file and leaves the target as it was. A process that dies
// on the way leaves at most one hidden file per target, and only where its file already had a
// name; opening the target again removes it (and the fixed ".lunmar.c~" of older versions), but
// never the file of a save still under way, which holds it locked.
class TextFile : public LineSink
{
public:
    enum class Replace { WholeOrInPlace, WholeOnly };

    explicit TextFile(const QString &path, Replace replace = Replace::WholeOrInPlace);
    // The path in the file system's bytes, which need not be UTF-8.
    explicit TextFile(const QByteArray &path, Replace replace = Replace::WholeOrInPlace);
    ~TextFile() override;
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // Once per process, before the first file: a write past the file-size limit must fail with
    // EFBIG instead of ending the program.
    static void prepareProcess();

    void writeLine(const QByteArray &bytes) override;
    // The bytes as they are, with no line end.
    void write(const QByteArray &bytes);
    void close();

private:
    int openTemporary(const QByteArray &folder);
    void discard() noexcept;

    QByteArray target_;
    QByteArray temporary_; // its hidden name, once it has one
    bool unnamed_ = false; // not linked into the folder yet
    int fd_ = -1;
};
