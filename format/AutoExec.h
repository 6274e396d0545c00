#pragma once

#include "engine/EngineScript.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// autoexec.cfg of a game folder, which the engine runs at every start after q3config.cfg. The
// program keeps at most one line of its own there, and keeps it first: the bind list starts with
// unbindall, so a player's binds and settings further down must run after it. The line is
// "exec <name>.cfg // torvek", the file name quoted where the engine would split it; the comment
// at its end, which the engine's tokenizer drops, is how the line is known. Every other byte of
// the file is the player's and stays as it is: line ends, encoding, a last line without an end.

// Why autoexec.cfg was left as it was, in the player's words.
class AutoExecError : public std::runtime_error
{
public:
    explicit AutoExecError(const QString &message);
    QString message() const;
};

namespace AutoExec {

// The engine inserts a script into its command buffer of 128 KB together with one line end; a
// longer script does not run at all.
constexpr qsizetype maxScript = EngineScript::commandBuffer - 1;

// The program's line that runs the bind list of cfgName, without a line end.
QByteArray lineFor(const QString &cfgName);

// Whether the program's line in the script runs the bind list of cfgName.
bool runs(const QByteArray &script, const QString &cfgName);

// The script with the program's line for cfgName first, in place of any it had; with none at all
// where cfgName is empty. The line takes the line end of the script's first line that has one, or
// CR LF; a UTF-8 byte order mark stays in front of it.
QByteArray updated(const QByteArray &script, const QString &cfgName);

// Whether autoexec.cfg in the folder runs the bind list of cfgName; false where it is absent or is
// not a script the engine runs. Never waits on a FIFO or a device.
bool runsIn(const QByteArray &folder, const QString &cfgName);

// Makes autoexec.cfg in the folder run the bind list of cfgName first (load), or takes the
// program's line out of it. A file that would not change is not written, and none is made where
// there is nothing to put in it; otherwise the file is replaced whole, or not at all. Throws
// AutoExecError, with the file as it was, where it cannot be read as a script, would not run, or
// cannot be replaced. Without load, a file that cannot be read holds no line to take out, and is
// left as it is without an error.
void update(const QByteArray &folder, const QString &cfgName, bool load);

} // namespace AutoExec
