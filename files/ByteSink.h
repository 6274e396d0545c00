/*
 * A LineSink that keeps every written line, CR LF included, in memory so it can be read back.
 */
#pragma once

#include "files/LineSink.h"

// Collects lines in memory.
class ByteSink : public LineSink
{
public:
    void writeLine(const QByteArray &bytes) override;
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};
