#pragma once

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <stdexcept>

// Raised where the system's Qt has no encoder for a code page (Qt takes the single-byte code
// pages from ICU): without it every character would come out as "?".
class EncodingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The encoder of a code page by its name. Throws EncodingError when there is none.
QStringEncoder encoderFor(const char *codePage);

// Throws EncodingError unless Windows-1251 can be encoded; the save asks before it opens a file.
void requireCp1251();

// The bytes of a line in the Windows-1251 code page. A character the code page cannot hold is
// written as "?", one per code point.
QByteArray toCp1251(QStringView text);

// The text of bytes in the Windows-1251 code page. Throws EncodingError when the system cannot
// decode it.
QString fromCp1251(QByteArrayView bytes);
