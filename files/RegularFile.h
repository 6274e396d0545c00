#pragma once

#include <QByteArray>
#include <QString>

// A file of the file system read whole, as a player's folder may hold anything under the name:
// opening does not wait (a FIFO without a writer would hold the window for good), and only a
// regular file of at most a given size is read.
struct RegularFile {
    enum class Outcome { Read, CannotOpen, NotRegular, TooLarge };

    Outcome outcome = Outcome::CannotOpen;
    int errorNumber = 0; // why it could not be opened or read
    QByteArray bytes;    // what was read

    static RegularFile read(const QString &path, qint64 limit);
    // The path in the file system's bytes, which need not be UTF-8.
    static RegularFile read(const QByteArray &path, qint64 limit);
};
