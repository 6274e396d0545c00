#pragma once

#include "engine/EngineFiles.h"

#include <QByteArray>
#include <QString>

// How the bind list's last line names the settings file for the game engine, and the config names
// whose files the engine can never run, whatever the line says.

enum class NameFault {
    None,
    DoubleQuote,   // no exec line can carry one, quoted or not
    LineBreak,     // ends the exec line in the middle of the name
    NullCharacter, // no file name can hold it
    Backslash,     // the engine reads it as a folder separator
    TwoDots,       // ".." anywhere in a file name: the engine refuses to open it
    EndsInDot,     // the bind list would be "<name>..cfg"
    TwoColons,     // "::", refused as ".." is
    KeyFile,       // "q3key": the engine keeps files of that name from scripts
    TooLong,       // exec keeps the first 63 bytes of the file name
    NoFileName,    // the last part is empty ("/", "sub/"): the files would be ".cfg" and "1.cfg"
};

// The longest file name, in the bytes the file system stores, that exec passes on whole.
constexpr int maxExecName = EngineFiles::maxName;

// Why the game cannot run the two files a save of cfgName would write; None when it can.
NameFault nameFault(const QString &cfgName);

// "   exec " and the name of the file, in exactly the bytes the file system stores for it, quoted
// where the engine would split it.
QByteArray execLine(const QString &file);
