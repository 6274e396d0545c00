#pragma once

#include <QByteArray>
#include <QList>

// How the game engine reads a script (a config file run by exec): the command buffer cuts the
// text into command lines, and each line is split into arguments. Both work on bytes, as the
// engine does; what the bytes mean is the reader's business.
namespace EngineScript {

// The longest command line the engine keeps; the rest of a longer line runs as a line of its own,
// less one byte.
constexpr qsizetype maxLine = 1023;

// The command buffer that exec inserts a file into, ahead of what waits there; a file that does
// not fit beside what waits is not inserted at all.
constexpr qsizetype commandBuffer = 128 * 1024;

// The bytes exec inserts for a script: its text up to the first NUL and a line end.
qsizetype insertedSize(const QByteArray &script);

struct Line {
    QByteArray text;
    qsizetype number; // of the text line it starts on, from 1
    qsizetype end;    // where the next line starts in the inserted text
    bool cut = false; // longer than maxLine
};

// The command lines of a script, as the command buffer cuts them: at a line end, and at ";"
// outside quotes and comments; "//" comments run to the line end, "/* */" ones across lines.
// The engine reads a file only up to its first NUL byte; so does this.
QList<Line> lines(const QByteArray &script);

// The arguments of one command line: white space is every byte at or below the space, those
// beyond ASCII included (the engine's chars are signed); a quoted argument runs to the next
// quote or the end of the line; "//" ends the line and "/* */" is skipped.
QList<QByteArray> arguments(const QByteArray &line);

// Whether these bytes, standing unquoted in a command line, would not come back as one whole
// argument: they hold a blank byte (those from 0x80 up too), a quote, ";" (which ends the
// command), "//" or "/*".
bool breaksArgument(const QByteArray &word);

// Arguments from the given one on, joined by single spaces: what bind and set take as their
// command or value.
QByteArray argumentsFrom(const QList<QByteArray> &arguments, qsizetype first);

// The engine's comparison of command and variable names: equal but for the case of ASCII
// letters.
bool sameName(const QByteArray &a, const char *b);
bool sameName(const QByteArray &a, const QByteArray &b);

} // namespace EngineScript
