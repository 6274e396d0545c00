#pragma once

#include <QByteArray>

#include <optional>

// How the game engine finds the file an exec command names: the name's bytes are a path under
// the game folder, whatever folder the script that runs exec stands in.
namespace EngineFiles {

// The longest file name, in bytes, that exec passes on whole; it keeps the first ones.
constexpr int maxName = 63;

// Why the engine opens no file of this name, whatever the disk holds.
enum class Refusal {
    None,
    TwoDots,   // ".." anywhere: it could lead out of the game folder
    TwoColons, // "::", refused as ".." is
    KeyFile,   // "q3key", compared case by case: scripts may not read the key file
};
Refusal refusal(const QByteArray &name);

// The name exec opens: ".cfg" added unless the last part of the name already has a dot.
QByteArray withDefaultExtension(const QByteArray &name);

// The file name exec takes from its argument: the first maxName bytes, with the default
// extension as far as it fits.
QByteArray execName(const QByteArray &argument);

// The path under the game folder that the engine opens for a name: one leading "/" or "\" is
// dropped. None where it refuses the name.
std::optional<QByteArray> gamePath(const QByteArray &name);

} // namespace EngineFiles
