#pragma once

#include <stdexcept>
#include <string>

// The in/out error of a failed file operation: the message the error box shows for the system's
// error number.
class InOutError : public std::runtime_error
{
public:
    explicit InOutError(int errorNumber);

    // "Invalid filename", "Too many open files", "File access denied" or "I/O error <n>".
    static std::string messageFor(int errorNumber);
};
