#include "format/ExecLine.h"

#include <QFile>

#include <algorithm>

NameFault nameFault(const QString &cfgName)
{
    if (cfgName.contains(u'"'))
        return NameFault::DoubleQuote;
    if (cfgName.contains(u'\n') || cfgName.contains(u'\r'))
        return NameFault::LineBreak;
    if (cfgName.contains(QChar(0)))
        return NameFault::NullCharacter;
    if (cfgName.contains(u'\\'))
        return NameFault::Backslash;
    if (cfgName.contains(QStringLiteral("..")))
        return NameFault::TwoDots;
    if (cfgName.endsWith(u'.'))
        return NameFault::EndsInDot;
    if (cfgName.contains(QStringLiteral("::")))
        return NameFault::TwoColons;
    // The engine compares this one case by case.
    if (cfgName.contains(QStringLiteral("q3key")))
        return NameFault::KeyFile;
    if (QFile::encodeName(cfgName + QStringLiteral("1.cfg")).size() > maxExecName)
        return NameFault::TooLong;
    return NameFault::None;
}

QByteArray execLine(const QString &file)
{
    QByteArray name = QFile::encodeName(file);
    // The game splits a command at every byte it reads as at or below the space (its chars are
    // signed, so letters beyond ASCII count too) and cuts it at ";", "//" and "/*": such a name
    // runs only when quoted. A double quote it cannot read in any form.
    const bool splits =
        std::any_of(name.cbegin(), name.cend(),
                    [](char c) { return uchar(c) <= ' ' || uchar(c) >= 0x80 || c == ';'; })
        || name.contains("//") || name.contains("/*");
    if (splits && !name.contains('"'))
        name = '"' + name + '"';
    return "   exec " + name;
}
