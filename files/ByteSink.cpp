/*
 * Appends each line, followed by CR LF, to a single byte array.
 */
#include "files/ByteSink.h"

void ByteSink::writeLine(const QByteArray &bytes)
{
    bytes_ += bytes;
    bytes_ += "\r\n";
}
