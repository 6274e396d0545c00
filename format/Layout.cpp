/*
 * Draws the fixed frames of both saved scripts and sends every line through writeLine, which
 * encodes it in Windows-1251 before the sink adds the line end. The reader side uses the same
 * frame builders: opensWithHeaderBox and headerName rebuild the header box's lines and compare
 * against them. A change to a frame therefore changes what is written and what is recognized
 * together.
 */
#include "format/Layout.h"

#include "engine/Cp1251.h"
#include "files/LineSink.h"
#include "format/FieldSource.h"

namespace {

// The frames are drawn with DEL, which the game's console shows as a block.
constexpr QChar del = QChar(0x7F);
constexpr int titleBlockWidth = 86;

QString edge()
{
    // The edge is 80 characters: two slashes, 76 DEL marks and two backslashes; boxRule comes out
    // just as wide.
    return QStringLiteral("//") + QString(76, del) + QStringLiteral("\\\\");
}

QString nameLinePrefix()
{
    return QStringLiteral("//") + del + QStringLiteral(" ..::||  *******    ");
}

QString nameLineSuffix()
{
    return QStringLiteral(" Config Version 1 for Q3A     *******  ||::.. ") + del
           + QStringLiteral("\\\\");
}

QString boxRule()
{
    return QStringLiteral("//") + del + QStringLiteral(" ..::|| ") + QString(58, u'-')
           + QStringLiteral(" ||::.. ") + del + QStringLiteral("\\\\");
}

} // namespace

void writeLine(LineSink &sink, const QString &line)
{
    sink.writeLine(toCp1251(line));
}

void writeHeaderBox(LineSink &sink, const FieldSource &fields)
{
    writeLine(sink, edge());
    writeLine(sink, boxRule());
    writeLine(sink, nameLinePrefix() + fields.text("edNick") + nameLineSuffix());
    writeLine(sink, boxRule());
    writeLine(sink, edge());
}

void writeTitleBlock(LineSink &sink, const QString &title, int dashesBefore)
{
    const QString slashes(titleBlockWidth, u'/');
    const QString middle = u':' + QString(del) + u' ' + title + u' ' + del + u':';
    // The title line is 86 characters, like the slash rows. For "Game Settings" with 30 dashes
    // before, middle is 19 characters, and 86 - 6 - 30 - 19 leaves 31 dashes after.
    const int dashesAfter = titleBlockWidth - 6 - dashesBefore - int(middle.size());
    writeLine(sink, slashes);
    writeLine(sink, QStringLiteral("// ") + QString(dashesBefore, u'-') + middle
                        + QString(dashesAfter, u'-') + QStringLiteral(" //"));
    writeLine(sink, slashes);
}

void writeRule(LineSink &sink)
{
    writeLine(sink, QStringLiteral("//") + QString(79, u'-'));
}

void writeBanner(LineSink &sink, int indent, const QString &title)
{
    writeRule(sink);
    writeLine(sink, QStringLiteral("//") + QString(indent, u' ') + title);
    writeRule(sink);
}

bool opensWithHeaderBox(const QByteArray &script)
{
    qsizetype from = 0;
    auto nextLine = [&]() {
        // A line runs to the next LF or to the script's end. Past the end it comes back empty, so
        // a script of fewer than five lines fails a comparison instead of reading out of range.
        qsizetype end = script.indexOf('\n', from);
        if (end < 0)
            end = script.size();
        QByteArray line = script.mid(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        from = end + 1;
        return line;
    };
    const QByteArray edgeBytes = toCp1251(edge()), ruleBytes = toCp1251(boxRule());
    return nextLine() == edgeBytes && nextLine() == ruleBytes
           && headerName(fromCp1251(nextLine())).has_value() && nextLine() == ruleBytes
           && nextLine() == edgeBytes;
}

std::optional<QString> headerName(const QString &line)
{
    const QString prefix = nameLinePrefix();
    const QString suffix = nameLineSuffix();
    // Both ends must fit without overlapping; an empty player name still passes and yields an
    // empty string.
    if (line.size() < prefix.size() + suffix.size() || !line.startsWith(prefix)
        || !line.endsWith(suffix))
        return std::nullopt;
    return line.mid(prefix.size(), line.size() - prefix.size() - suffix.size());
}
