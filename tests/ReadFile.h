#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file, or a marker that no file holds, so a missing file fails a comparison.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
