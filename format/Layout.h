#pragma once

#include <QString>

#include <optional>
#include <vector>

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

// What a reader needs to know of the layouts, walked from the same rows the writer writes.

// One bind line of the bind list: the binding field and the command it binds.
struct BindAction {
    const char *field;
    const char *command;
};
// The 24 bind lines in the order the bind list writes them.
std::vector<BindAction> bindActions();

// One seta line of the settings file: what a field feeds (control is its name, checkBox says it is
// written as 1 or 0), or a fixed value (control is empty). The preset lines are not among them.
struct SettingLine {
    QString variable;
    QString control;
    bool checkBox = false;
    QString fixedValue;
};
std::vector<SettingLine> settingLines();

// Whether the script opens with the header box, as both files this program writes do, with LF or
// CR LF line ends.
bool opensWithHeaderBox(const QByteArray &script);

// The player name that the header box's third line holds, when the line is that line (without its
// line end).
std::optional<QString> headerName(const QString &line);
