/*
 * Reads scripts the way the engine does. CommandBuffer keeps the waiting text as one byte array
 * with a start offset, and a stack of segments, one per inserted script, each with its bytes left
 * and its current line. next() scans for the end of a command line and keeps the comment state
 * from one call to the next. take() moves the offset on and charges the bytes to the innermost
 * segments first. arguments() splits a single line into words, and the helpers rejoin words or
 * compare names as the engine does.
 */
#include "engine/EngineScript.h"

#include <algorithm>

namespace EngineScript {

namespace {

// The engine compares a char with the space as a signed byte.
bool isBlank(char c)
{
    return static_cast<signed char>(c) <= ' ';
}

// The tokenizer stops taking arguments there.
constexpr qsizetype maxArguments = 1024;

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

qsizetype insertedSize(const QByteArray &script)
{
    const qsizetype nul = script.indexOf('\0');
    return (nul < 0 ? script.size() : nul) + 1;
}

bool CommandBuffer::insert(const QByteArray &script, int source)
{
    // The check counts only the bytes still waiting, not those already taken. For example, 100000
    // bytes waiting and a 31072-byte script without a NUL need 31073 + 100000 = 131073, one byte
    // over, so nothing is inserted.
    if (insertedSize(script) + (text_.size() - start_) > commandBuffer)
        return false;
    const qsizetype nul = script.indexOf('\0');
    const QByteArray inserted = (nul < 0 ? script : script.left(nul)) + '\n';
    // Bytes already taken are dropped here, so start_ goes back to 0.
    text_ = inserted + text_.sliced(start_);
    start_ = 0;
    segments_.append(Segment{inserted.size(), source, 1});
    return true;
}

void CommandBuffer::take(qsizetype count)
{
    qsizetype from = start_;
    start_ += count;
    while (count > 0 && !segments_.isEmpty()) {
        Segment &segment = segments_.last();
        const qsizetype taken = std::min(count, segment.left);
        // The innermost segment lies first in the text, so it is charged first; its line number
        // follows the line ends it gives up.
        segment.lineNumber +=
            std::count(text_.constData() + from, text_.constData() + from + taken, '\n');
        segment.left -= taken;
        from += taken;
        count -= taken;
        if (segment.left == 0)
            segments_.removeLast();
    }
}

Line CommandBuffer::next()
{
    const qsizetype size = text_.size();
    const char *const data = text_.constData();
    const qsizetype start = start_;
    int quotes = 0;
    qsizetype i = start;
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '"')
            ++quotes;
        // Comment marks and ";" count only where an even number of quotes has come before.
        if (!(quotes & 1)) {
            if (i < size - 1) {
                const char next = data[i + 1];
                if (!inStarComment_ && c == '/' && next == '/') {
                    inSlashComment_ = true;
                } else if (!inSlashComment_ && c == '/' && next == '*') {
                    inStarComment_ = true;
                } else if (inStarComment_ && c == '*' && next == '/') {
                    // The line ends with the star; the slash is dropped.
                    inStarComment_ = false;
                    ++i;
                    break;
                }
            }
            if (!inSlashComment_ && !inStarComment_ && c == ';')
                break;
        }
        // A line end ends the line even inside quotes; only a star comment carries on past it.
        if (!inStarComment_ && (c == '\n' || c == '\r')) {
            inSlashComment_ = false;
            break;
        }
    }
    qsizetype length = i - start;
    const bool cut = length > maxLine;
    // A 1500-byte line gives 1023 bytes here. take() then drops byte 1024, and the remaining 476
    // bytes run as the next line.
    if (cut) {
        length = maxLine;
        i = start + maxLine;
    }
    // The line is tagged with the innermost segment, the one its first byte lies in.
    const Segment &segment = segments_.last();
    Line line{QByteArray(data + start, length), segment.source, segment.lineNumber, cut};
    // Up to and with the byte that ended the line, which is dropped.
    take(std::min(i + 1, size) - start);
    return line;
}

QList<QByteArray> lines(const QByteArray &script)
{
    CommandBuffer buffer;
    QList<QByteArray> result;
    // A script too large for the buffer gives no lines at all.
    if (!buffer.insert(script, 0))
        return result;
    while (!buffer.atEnd())
        result.append(buffer.next().text);
    return result;
}

QList<QByteArray> arguments(const QByteArray &line)
{
    QList<QByteArray> result;
    const char *text = line.constData(); // NUL-terminated: a QByteArray always is
    while (true) {
        if (result.size() == maxArguments)
            return result;
        while (true) {
            while (*text && isBlank(*text))
                ++text;
            if (!*text)
                return result;
            if (text[0] == '/' && text[1] == '/')
                return result;
            if (text[0] == '/' && text[1] == '*') {
                while (*text && (text[0] != '*' || text[1] != '/'))
                    ++text;
                if (!*text)
                    return result;
                text += 2;
            } else {
                break;
            }
        }

        if (*text == '"') {
            const char *begin = ++text;
            while (*text && *text != '"')
                ++text;
            result.append(QByteArray(begin, text - begin));
            // A quote left open keeps whatever bytes followed it.
            if (!*text)
                return result;
            ++text;
            continue;
        }

        const char *begin = text;
        // The terminating NUL counts as blank, so this loop also stops at the end.
        while (!isBlank(*text)) {
            if (text[0] == '"' || (text[0] == '/' && (text[1] == '/' || text[1] == '*')))
                break;
            ++text;
        }
        result.append(QByteArray(begin, text - begin));
        if (!*text)
            return result;
    }
}

bool breaksArgument(const QByteArray &word)
{
    return std::any_of(word.cbegin(), word.cend(),
                       [](char c) { return isBlank(c) || c == '"' || c == ';'; })
           || word.contains("//") || word.contains("/*");
}

QByteArray argumentsFrom(const QList<QByteArray> &arguments, qsizetype first)
{
    QByteArray joined;
    for (qsizetype i = first; i < arguments.size(); ++i) {
        if (i != first)
            joined += ' ';
        // The original spacing and quotes are lost. A first index past the end gives an empty
        // result.
        joined += arguments[i];
    }
    return joined;
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded; bytes beyond ASCII must match exactly.
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool sameName(const QByteArray &a, const char *b)
{
    return sameName(a, QByteArray::fromRawData(b, qsizetype(qstrlen(b))));
}

} // namespace EngineScript
