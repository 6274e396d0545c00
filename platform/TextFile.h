#pragma once

#include <QByteArray>
#include <QString>

// Where the writer puts its output lines: each call writes one line and its CR LF, and throws
// InOutError at once when that fails.
class LineSink
{
public:
    virtual ~LineSink() = default;
    virtual void writeLine(const QByteArray &bytes) = 0;
};

// Collects lines in memory.
class ByteSink : public LineSink
{
public:
    void writeLine(const QByteArray &bytes) override;
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// An output text file that replaces its target only when it is complete. Opening checks that the
// target can be created or replaced and starts a temporary file beside it; each line goes to the
// temporary file at once; close() flushes it to disk and renames it over the target. Every failure
// throws InOutError with the system's error number. A file that is destroyed without a successful
// close() removes its temporary file and leaves the target as it was.
class TextFile : public LineSink
{
public:
    explicit TextFile(const QString &path);
    ~TextFile() override;
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    void writeLine(const QByteArray &bytes) override;
    void close();

private:
    void discard() noexcept;

    QByteArray target_;
    QByteArray temporary_;
    QByteArray placeholder_; // a target created empty by open(), removed again on failure
    int fd_ = -1;
};
