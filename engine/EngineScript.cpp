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

QList<Line> lines(const QByteArray &script)
{
    // exec inserts the file up to its first NUL and a line end after it.
    const qsizetype nul = script.indexOf('\0');
    const QByteArray text = (nul < 0 ? script : script.left(nul)) + '\n';
    const qsizetype size = text.size();
    const char *const data = text.constData();

    QList<Line> result;
    bool inStarComment = false;
    bool inSlashComment = false;
    qsizetype lineNumber = 1;
    qsizetype start = 0;
    while (start < size) {
        int quotes = 0;
        qsizetype i = start;
        for (; i < size; ++i) {
            const char c = data[i];
            if (c == '"')
                ++quotes;
            if (!(quotes & 1)) {
                if (i < size - 1) {
                    const char next = data[i + 1];
                    if (!inStarComment && c == '/' && next == '/') {
                        inSlashComment = true;
                    } else if (!inSlashComment && c == '/' && next == '*') {
                        inStarComment = true;
                    } else if (inStarComment && c == '*' && next == '/') {
                        // The line ends with the star; the slash is dropped.
                        inStarComment = false;
                        ++i;
                        break;
                    }
                }
                if (!inSlashComment && !inStarComment && c == ';')
                    break;
            }
            if (!inStarComment && (c == '\n' || c == '\r')) {
                inSlashComment = false;
                break;
            }
        }
        qsizetype length = i - start;
        const bool cut = length > maxLine;
        if (cut) {
            length = maxLine;
            i = start + maxLine;
        }
        // Up to and with the byte that ended the line, which is dropped.
        const qsizetype next = std::min(i + 1, size);
        result.append(Line{QByteArray(data + start, length), lineNumber, next, cut});
        lineNumber += std::count(data + start, data + next, '\n');
        start = next;
    }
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
            if (!*text)
                return result;
            ++text;
            continue;
        }

        const char *begin = text;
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
        joined += arguments[i];
    }
    return joined;
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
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
