#pragma once

#include <QString>

class FieldSource;
class LineSink;

// The two console scripts the save writes, one output line at a time.

// Encodes the line and writes it with its CR LF.
void writeLine(LineSink &sink, const QString &line);

// The five-line header box that opens both files, with the player name in its third line.
void writeHeaderBox(LineSink &sink, const FieldSource &fields);

// The bind list file: 45 lines, then "1" is appended to cfgName, then the exec line naming the
// settings file.
void writeBindList(LineSink &sink, const FieldSource &fields, QString &cfgName);

// The settings file: 143 lines (113 when no video preset is on).
void WriteSettingsFile(LineSink &sink, const FieldSource &fields);
