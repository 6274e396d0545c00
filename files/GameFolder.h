#pragma once

#include <QString>
#include <QStringList>

// The folder the save writes into. At start-up it is the first that applies: the current folder
// when it holds a game (a .pk3 file or the engine's q3config.cfg); the folder the player chose
// last time, while it exists; the game folder of an engine Debian packages, where it keeps its
// q3config.cfg (the newest where there are several); else the current folder. The search lists
// the current folder and takes one stat of each other candidate; it opens no file.
namespace GameFolder {

// The folder at start-up from the given current and home folders and the remembered one ("" for
// none). A remembered folder that has gone sets rememberedGone.
QString find(const QString &current, const QString &remembered, const QString &home,
             bool *rememberedGone = nullptr);

// find() for this process: its current folder, the home folder and the program's setting, which
// is dropped where its folder has gone.
QString atStartUp();

// The game folders to choose from, each once, in this order: each engine's game folder where it
// exists (~/.q3a/baseq3, ~/.openarena/baseoa) followed by every folder beside it that holds a game
// (a mod), by name; then the remembered folder, while it exists. Reads the listings of the engines'
// folders and of each folder beside a game folder, and takes no more than one stat of each
// candidate.
QStringList found(const QString &home, const QString &remembered);

// Holds a .pk3 file or a q3config.cfg, going by the folder's listing alone.
bool holdsGame(const QString &folder);

// The folder as the player reads it: the home folder written as "~".
QString shown(const QString &folder, const QString &home);

// The program's one setting, kept where the platform keeps application settings: the folder
// chosen with the button.
QString remembered();
void remember(const QString &folder);
void forget();

} // namespace GameFolder
