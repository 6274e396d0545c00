#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The folder the save writes into. At start-up it is the first that applies: the current folder
// when it holds a game (a .pk3 file or the engine's q3config.cfg); the folder the player chose
// last time, while it exists; the game folder of an engine Debian packages, where it keeps its
// q3config.cfg (the newest where there are several); else the current folder. The search lists
// the current folder and takes one stat of each other candidate; it opens no file.
// Folders are the file system's bytes throughout, so that one whose name is not UTF-8 is kept as
// it is.
namespace GameFolder {

// The folder at start-up from the given current and home folders and the remembered one ("" for
// none). A remembered folder that has gone sets rememberedGone.
QByteArray find(const QByteArray &current, const QByteArray &remembered, const QByteArray &home,
                bool *rememberedGone = nullptr);

// find() for this process: its current folder, the home folder and the program's setting, which
// is dropped where its folder has gone.
QByteArray atStartUp();

// The game folders to choose from, each once, in this order: each engine's game folder where it
// exists (~/.q3a/baseq3, ~/.openarena/baseoa) followed by every folder beside it that holds a game
// (a mod), by name; then the remembered folder, while it exists. Reads the listings of the engines'
// folders and of each folder beside a game folder, and takes no more than one stat of each
// candidate.
QList<QByteArray> found(const QByteArray &home, const QByteArray &remembered);

// Holds a .pk3 file or a q3config.cfg, going by the folder's listing alone.
bool holdsGame(const QByteArray &folder);

// The home folder's bytes.
QByteArray home();

// The folder as the player reads it: the home folder written as "~".
QString shown(const QByteArray &folder, const QByteArray &home);

// The program's one setting, kept where the platform keeps application settings: the folder
// chosen with the button.
QByteArray remembered();
void remember(const QByteArray &folder);
void forget();

// The bytes of a path that Qt hands over as text, as a dialog's choice: where the text names no
// file as it stands (a name that is not UTF-8 comes as U+FFFD), each such part is the one entry of
// its folder whose name reads as it.
QByteArray pathOf(const QString &path);

} // namespace GameFolder
