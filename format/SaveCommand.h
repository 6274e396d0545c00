#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FieldSource;

// Writes the bind list file "<folder>/<cfgName>.cfg" and then the settings file
// "<folder>/<cfgName>1.cfg". The folder is the file system's bytes.
// cfgName gets "1" appended once the bind list is written. Throws EncodingError before any file is
// touched where Windows-1251 cannot be encoded, and InOutError at the first failed open, line or
// close. A file that did not complete is left as it was before, unless its folder takes no new
// file and it was written in place (TextFile): then it holds what was written.
void saveConfigFiles(QString &cfgName, const FieldSource &fields,
                     const QByteArray &folder = QByteArrayLiteral("."));

// The files of the pair cfgName in the folder that a save would replace and that this program did
// not write, going by the header box it opens both with: "<cfgName>.cfg" first, then
// "<cfgName>1.cfg". Whatever is there under such a name and cannot be read as a file counts.
QStringList foreignFiles(const QString &cfgName, const QByteArray &folder);
