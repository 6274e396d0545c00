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
    int source;       // the tag of the text it starts in
    qsizetype number; // of the text line it starts on in that text, from 1
    bool cut = false; // longer than maxLine
};

// The engine's command buffer: the text still to run, cut into command lines one at a time, at a
// line end and at ";" outside quotes and comments; "//" comments run to the line end, "/* */"
// ones across lines. exec puts a file's text in front of what is left, so a comment the file
// leaves open goes on into the text after the exec line.
class CommandBuffer
{
public:
    // Puts a script in front, as exec does: up to its first NUL byte, with a line end after it.
    // source tags the lines that start in it. False, and nothing inserted, where it does not fit
    // beside what waits.
    bool insert(const QByteArray &script, int source);
    bool atEnd() const { return start_ == text_.size(); }
    // The next command line; only when not atEnd().
    Line next();
    // How many inserted texts the next line is nested in, the first one counted.
    int depth() const { return int(segments_.size()); }

private:
    struct Segment {
        qsizetype left; // bytes of it not yet taken
        int source;
        qsizetype lineNumber;
    };
    void take(qsizetype count);

    QByteArray text_;
    qsizetype start_ = 0;
    QList<Segment> segments_; // the innermost last
    bool inStarComment_ = false;
    bool inSlashComment_ = false;
};

// The command lines of a script run alone, as the command buffer cuts them.
QList<QByteArray> lines(const QByteArray &script);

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
