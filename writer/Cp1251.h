#pragma once

#include <QByteArray>
#include <QStringView>

// The bytes of a line in the Windows-1251 code page. A character the code page cannot hold is
// written as "?", one per code point.
QByteArray toCp1251(QStringView text);
