/*
 * Builds the five header-box lines from DEL marks, dashes and the player name, and sends each
 * through writeLine. writeLine encodes the line to Windows-1251 before the sink writes it.
 */
#include "writer/Layout.h"

#include "writer/LineSink.h"
#include "writer/Cp1251.h"
#include "writer/FieldSource.h"

namespace {

constexpr QChar del = QChar(0x7F);

QString edge()
{
    // Width is 2 + 76 + 2 = 80 characters, because the literal "\\\\" yields two backslashes.
    return QStringLiteral("//") + QString(76, del) + QStringLiteral("\\\\");
}

QString rule()
{
    // This also comes to 80 characters: 2 + 1 + 8 + 58 + 8 + 1 + 2.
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
    writeLine(sink, rule());
    // The name is inserted unpadded, so this line's width follows the length of edNick.
    writeLine(sink, QStringLiteral("//") + del + QStringLiteral(" ..::||  *******    ")
                        + fields.text("edNick")
                        + QStringLiteral(" Config Version 1 for Q3A     *******  ||::.. ") + del
                        + QStringLiteral("\\\\"));
    writeLine(sink, rule());
    writeLine(sink, edge());
}
