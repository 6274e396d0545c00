#pragma once

#include "files/ByteSink.h"
#include "format/FieldSource.h"
#include "format/Layout.h"

// The bytes the writer writes for these fields, without a file: what a save must put on disk.
inline QByteArray bindList(const FieldSource &fields, QString cfgName = QStringLiteral("lunmar"))
{
    ByteSink sink;
    writeBindList(sink, fields, cfgName);
    return sink.bytes();
}

inline QByteArray settings(const FieldSource &fields)
{
    ByteSink sink;
    WriteSettingsFile(sink, fields);
    return sink.bytes();
}
