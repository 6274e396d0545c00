#pragma once

#include <QString>

class FieldSource;
class LineSink;

// The two console scripts the save writes, one output line at a time.

// Encodes the line and writes it with its CR LF.
void writeLine(LineSink &sink, const QString &line);

// The five-line header box that opens both files, with the player name in its third line.
void writeHeaderBox(LineSink &sink, const FieldSource &fields);

// A file's title block: 86 slashes, the title between DEL marks in a line of dashes, 86 slashes;
// dashesBefore dashes stand before the title.
void writeTitleBlock(LineSink &sink, const QString &title, int dashesBefore);
// "//" and 79 dashes.
void writeRule(LineSink &sink);
// The title line, indented by that many spaces after "//", between two rules. The title is written
// as given, marks and any trailing space included.
void writeBanner(LineSink &sink, int indent, const QString &title);

// The bind list file: 45 lines, then "1" is appended to cfgName, then the exec line naming the
// settings file (execLine: the only line not in Windows-1251).
void writeBindList(LineSink &sink, const FieldSource &fields, QString &cfgName);

// The settings file: 143 lines (113 when no video preset is on).
void WriteSettingsFile(LineSink &sink, const FieldSource &fields);
