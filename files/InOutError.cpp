/*
 * Builds the exception from an error number. messageFor picks its text, grouping related system
 * errors under one message.
 */
#include "files/InOutError.h"

#include <cerrno>

InOutError::InOutError(int errorNumber)
    : std::runtime_error(messageFor(errorNumber)), errorNumber_(errorNumber)
{
}

std::string InOutError::messageFor(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    default:
        // Any other number is shown as it stands, for example "I/O error 5".
        return "I/O error " + std::to_string(errorNumber);
    }
}
