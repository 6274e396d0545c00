/*
 * Checks and shapes the names exec passes to the engine; gamePath drops one leading slash, then
 * applies refusal to what remains.
 */
#include "engine/EngineFiles.h"

namespace EngineFiles {

Refusal refusal(const QByteArray &name)
{
    if (name.contains(".."))
        return Refusal::TwoDots;
    if (name.contains("::"))
        return Refusal::TwoColons;
    if (name.contains("q3key"))
        return Refusal::KeyFile;
    return Refusal::None;
}

QByteArray withDefaultExtension(const QByteArray &name)
{
    const qsizetype dot = name.lastIndexOf('.');
    // A dot before the last '/' belongs to a folder, so "maps.d/x" still gets ".cfg".
    if (dot >= 0 && dot > name.lastIndexOf('/'))
        return name;
    return name + ".cfg";
}

QByteArray execName(const QByteArray &argument)
{
    // A 61-byte name without a dot becomes 65 bytes with ".cfg", then 63, ending in ".c".
    return withDefaultExtension(argument.left(maxName)).left(maxName);
}

std::optional<QByteArray> gamePath(const QByteArray &name)
{
    QByteArray path = name;
    if (path.startsWith('/') || path.startsWith('\\'))
        path.remove(0, 1);
    if (refusal(path) != Refusal::None)
        return std::nullopt;
    return path;
}

} // namespace EngineFiles
