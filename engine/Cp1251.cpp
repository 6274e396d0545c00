#include "engine/Cp1251.h"

#include <algorithm>
#include <string>

namespace {

constexpr char substitute = 0x1A; // what the encoder puts for a character it cannot encode

QStringEncoder &encoder()
{
    static QStringEncoder cp1251 = encoderFor("windows-1251");
    return cp1251;
}

QByteArray encode(QStringView text)
{
    QStringEncoder &e = encoder();
    e.resetState();
    return e.encode(text);
}

} // namespace

QStringEncoder encoderFor(const char *codePage)
{
    QStringEncoder encoder(codePage);
    if (!encoder.isValid())
        throw EncodingError(std::string("This system cannot encode text in the code page ")
                            + codePage);
    return encoder;
}

void requireCp1251()
{
    encoder();
}

QByteArray toCp1251(QStringView text)
{
    QByteArray bytes = encode(text);
    if (!bytes.contains(substitute) && !encoder().hasError())
        return bytes;

    // Slow path: the encoder cannot tell an unencodable character from a real U+001A, so look
    // at each code point.
    bytes.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += '?';
            ++i;
        } else if (c.isSurrogate()) {
            bytes += '?';
        } else if (c.unicode() == 0x1A) {
            bytes += substitute;
        } else {
            const QByteArray one = encode(text.mid(i, 1));
            bytes += (one.size() == 1 && one[0] != substitute) ? one : QByteArrayLiteral("?");
        }
    }
    return bytes;
}

QString fromCp1251(QByteArrayView bytes)
{
    // ASCII is itself in the code page, and a config is mostly ASCII.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    static QStringDecoder decoder = [] {
        QStringDecoder cp1251("windows-1251");
        if (!cp1251.isValid())
            throw EncodingError("This system cannot decode text in the code page windows-1251");
        return cp1251;
    }();
    decoder.resetState();
    return decoder.decode(bytes);
}
