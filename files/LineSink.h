#pragma once

#include <QByteArray>

// Where the writer puts its output lines: each call writes one line and its CR LF, and throws
// InOutError at once when that fails.
class LineSink
{
public:
    virtual ~LineSink() = default;
    virtual void writeLine(const QByteArray &bytes) = 0;
};
