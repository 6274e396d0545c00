#include "platform/TextFile.h"

#include "platform/InOutError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own limit on a chain of links.
constexpr int maxLinks = 40;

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

// A symbolic link is written through: the file it points at is the one replaced, and a link to a
// file that does not exist yet creates that file.
QByteArray resolveLinks(QByteArray path)
{
    for (int hops = 0; hops < maxLinks; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray link(qsizetype(std::max<off_t>(st.st_size, 255)) + 1, '\0');
        const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (length < 0 || length >= link.size())
            return path;
        link.truncate(length);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    fail(ELOOP);
}

// Hidden, in the target's folder, and no longer than the target's own name, so that the name the
// player typed is refused or accepted by the file system exactly as the target's would be:
// "lunmar.cfg" has ".lunmar.c~". Fixed, so a save killed on the way leaves one such file, which
// the next save of that file replaces.
QByteArray temporaryFor(const QByteArray &target)
{
    const int slash = target.lastIndexOf('/');
    const QByteArray name = target.mid(slash + 1);
    qsizetype keep = std::max<qsizetype>(name.size() - 2, 0);
    // Cut before a whole character, not inside one.
    while (keep > 0 && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    return target.left(slash + 1) + '.' + name.left(keep) + '~';
}

// In a sticky folder only the owner of a file (or of the folder) may replace it.
bool replaceRefused(const QByteArray &folder, const struct stat &target)
{
    const uid_t self = ::geteuid();
    struct stat st;
    return self != 0 && target.st_uid != self && ::stat(folder.constData(), &st) == 0
           && (st.st_mode & S_ISVTX) && st.st_uid != self;
}

} // namespace

void TextFile::prepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

TextFile::TextFile(const QString &path) : target_(resolveLinks(QFile::encodeName(path)))
{
    struct stat st;
    const bool exists = ::stat(target_.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        fail(errno);
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(EISDIR);
        // Replacing needs no write permission on the file itself; a read-only config stays
        // read-only all the same.
        if (::faccessat(AT_FDCWD, target_.constData(), W_OK, AT_EACCESS) != 0)
            fail(errno);
    }

    const QByteArray temporary = temporaryFor(target_);
    int refused = 0;
    if (exists && replaceRefused(folderOf(target_), st)) {
        refused = EPERM;
    } else {
        ::unlink(temporary.constData());
        fd_ = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0)
            refused = errno;
    }

    if (fd_ >= 0) {
        temporary_ = temporary;
        // A new file keeps the mode the kernel gave it; a replaced one keeps its own.
        if (exists && ::fchmod(fd_, st.st_mode & 07777) != 0) {
            const int error = errno;
            discard();
            fail(error);
        }
        if (exists && ::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
            // Best effort: a config replaced by root keeps its owner.
            [[maybe_unused]] int ignored = ::fchown(fd_, st.st_uid, st.st_gid);
        }
        return;
    }

    // The folder takes no new file (or keeps another user's temporary file that may not be
    // removed), but the config itself may be written: empty it and write it where it is, as a
    // plain text file would be.
    if (!exists || !S_ISREG(st.st_mode)
        || (refused != EACCES && refused != EPERM && refused != EEXIST))
        fail(refused);
    fd_ = ::open(target_.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        fail(errno);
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
    if (temporary_.isEmpty())
        return;
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        fail(errno);
    temporary_.clear();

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
}
