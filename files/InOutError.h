#pragma once

#include <stdexcept>
#include <string>

// The in/out error of a failed file operation: the system's error number, and the message the
// error box shows for it.
class InOutError : public std::runtime_error
{
public:
    explicit InOutError(int errorNumber);

    int errorNumber() const { return errorNumber_; }

    // "Invalid filename", "Too many open files", "File access denied" or "I/O error <n>".
    static std::string messageFor(int errorNumber);

private:
    int errorNumber_;
};
