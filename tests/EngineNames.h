#pragma once

#include "engine/EngineKeys.h"

#include <QStringList>

// Every name of the engine's key table: the names it prints that are neither one character nor
// a key number.
inline QStringList engineTableNames()
{
    QStringList names;
    for (int key = 0; key < EngineKeys::KeyCount; ++key) {
        const QString name = EngineKeys::nameOf(key);
        if (name.size() > 1 && !name.startsWith(QLatin1String("0x")))
            names << name;
    }
    return names;
}
