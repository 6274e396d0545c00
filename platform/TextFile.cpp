#include "platform/TextFile.h"

#include "platform/InOutError.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file creation mask, read once; new files get 0666 less this mask.
mode_t creationMask = 022;

void prepareProcess()
{
    // A write past the file-size limit must fail with EFBIG, not end the program.
    static const bool prepared = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        creationMask = ::umask(0);
        ::umask(creationMask);
        return true;
    }();
    (void)prepared;
}

[[noreturn]] void fail(int errorNumber)
{
    throw InOutError(errorNumber);
}

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// A symbolic link is written through: the file it points at is the one replaced.
QByteArray resolveLink(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

} // namespace

void ByteSink::writeLine(const QByteArray &bytes)
{
    bytes_ += bytes;
    bytes_ += "\r\n";
}

TextFile::TextFile(const QString &path) : target_(resolveLink(QFile::encodeName(path)))
{
    prepareProcess();

    mode_t mode = 0666 & ~creationMask;
    struct stat st;
    bool exists = ::stat(target_.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(EISDIR);
        // Replacing needs no write permission on the file itself; a read-only config stays
        // read-only all the same.
        if (::faccessat(AT_FDCWD, target_.constData(), W_OK, AT_EACCESS) != 0)
            fail(errno);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail(errno);
    } else {
        // Create the target now so that a name the file system refuses fails here, as opening
        // it would; it is removed again if the save does not complete.
        const int fd = ::open(target_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0)
            fail(errno);
        ::close(fd);
        placeholder_ = target_;
    }

    QByteArray pattern = folderOf(target_) + "/.torvek-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        discard();
        fail(error);
    }
    temporary_ = pattern;
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        discard();
        fail(error);
    }
    if (exists && ::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
        // Best effort: a config replaced by root keeps its owner.
        [[maybe_unused]] int ignored = ::fchown(fd_, st.st_uid, st.st_gid);
    }
}

TextFile::~TextFile()
{
    discard();
}

void TextFile::writeLine(const QByteArray &bytes)
{
    const QByteArray line = bytes + "\r\n";
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += written;
        left -= written;
    }
}

void TextFile::close()
{
    if (::fsync(fd_) != 0)
        fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        fail(errno);
    temporary_.clear();
    placeholder_.clear();

    const int folder = ::open(folderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void TextFile::discard() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
    if (!placeholder_.isEmpty()) {
        ::unlink(placeholder_.constData());
        placeholder_.clear();
    }
}
