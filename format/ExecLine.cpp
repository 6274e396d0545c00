/*
 * Checks a config name against the engine's file rules and builds the exec line that names a file:
 * nameFault tests the name before a save, and execLine writes the bind list's last line.
 */
#include "format/ExecLine.h"

#include "engine/EngineFiles.h"
#include "engine/EngineScript.h"

#include <QFile>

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
    // Checks run in a fixed order and the first match is reported, so "a.." gives TwoDots rather
    // than EndsInDot.
    const EngineFiles::Refusal refusal = EngineFiles::refusal(QFile::encodeName(cfgName));
    if (refusal == EngineFiles::Refusal::TwoDots)
        return NameFault::TwoDots;
    if (cfgName.endsWith(u'.'))
        return NameFault::EndsInDot;
    if (refusal == EngineFiles::Refusal::TwoColons)
        return NameFault::TwoColons;
    if (refusal == EngineFiles::Refusal::KeyFile)
        return NameFault::KeyFile;
    // The length is measured on the settings file's name, the longer of the two files a save
    // writes.
    if (QFile::encodeName(cfgName + QStringLiteral("1.cfg")).size() > EngineFiles::maxName)
        return NameFault::TooLong;
    if (cfgName.endsWith(u'/'))
        return NameFault::NoFileName;
    return NameFault::None;
}

QByteArray execLine(const QString &file)
{
    QByteArray name = QFile::encodeName(file);
    // A name the game would split runs only when quoted; a double quote it cannot read in any
    // form.
    if (EngineScript::breaksArgument(name) && !name.contains('"'))
        name = '"' + name + '"';
    return "   exec " + name;
}
