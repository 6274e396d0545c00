#include "files/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

RegularFile failed(RegularFile::Outcome outcome, int errorNumber = 0)
{
    RegularFile file;
    file.outcome = outcome;
    file.errorNumber = errorNumber;
    return file;
}

} // namespace

RegularFile RegularFile::read(const QString &path, qint64 limit)
{
    return read(QFile::encodeName(path), limit);
}

RegularFile RegularFile::read(const QByteArray &name, qint64 limit)
{
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return failed(Outcome::CannotOpen, errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return failed(Outcome::CannotOpen, errno);
    if (!S_ISREG(st.st_mode))
        return failed(Outcome::NotRegular);
    if (st.st_size > limit)
        return failed(Outcome::TooLarge);
    // Room for one byte more than the file had, and no more is read: a file that grew meanwhile
    // is read up to its old size plus one byte, and refused where that is over the limit.
    RegularFile file;
    file.bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype filled = 0;
    while (filled < file.bytes.size()) {
        const ssize_t got =
            ::read(fd.get(), file.bytes.data() + filled, size_t(file.bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(Outcome::CannotOpen, errno);
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return failed(Outcome::TooLarge);
    file.bytes.truncate(filled);
    file.outcome = Outcome::Read;
    return file;
}
