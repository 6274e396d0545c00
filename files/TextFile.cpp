#include "files/TextFile.h"

#include "files/InOutError.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own limit on a chain of links.
constexpr int maxLinks = 40;
// A save's hidden name ends in these many random letters, and takes another where it meets one in
// use.
constexpr int uniqueLetters = 6;
constexpr int maxAttempts = 100;
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Cut a name before a whole character, not inside one.
qsizetype wholeCharacters(const QByteArray &name, qsizetype keep)
{
    while (keep > 0 && keep < name.size() && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    return keep;
}

// The one hidden name that older versions gave every save of a target: "lunmar.cfg" had
// ".lunmar.c~".
QByteArray fixedTemporaryFor(const QByteArray &target)
{
    const QByteArray name = nameOf(target);
    const qsizetype keep = wholeCharacters(name, std::max<qsizetype>(name.size() - 2, 0));
    return target.left(target.size() - name.size()) + '.' + name.left(keep) + '~';
}

// How the hidden names of a target's files begin: "." and the target's name, cut so that the
// random letters still fit within the longest name a file system takes, and "~".
QByteArray hiddenStem(const QByteArray &target)
{
    const QByteArray name = nameOf(target);
    const qsizetype keep =
        wholeCharacters(name, std::min<qsizetype>(name.size(), NAME_MAX - 2 - uniqueLetters));
    return '.' + name.left(keep) + '~';
}

QByteArray uniqueName(const QByteArray &folder, const QByteArray &stem)
{
    QByteArray name = folder + '/' + stem;
    for (int i = 0; i < uniqueLetters; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}

bool isHiddenName(const char *entry, const QByteArray &stem)
{
    const QByteArrayView name(entry, qstrlen(entry));
    return name.size() == stem.size() + uniqueLetters && name.startsWith(stem)
           && std::all_of(name.begin() + stem.size(), name.end(), [](char c) {
                  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
              });
}

// Whether the open file is still the regular file of that name in the folder.
bool stillNamed(int fd, int folder, const char *name)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && S_ISREG(open.st_mode)
           && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A save that died with its file named left it behind. A save under way holds its file locked
// from the start, so a hidden file that can be locked is left over.
void removeLeftovers(const QByteArray &target)
{
    ::unlink(fixedTemporaryFor(target).constData());
    const QByteArray stem = hiddenStem(target);
    DIR *dir = ::opendir(folderOf(target).constData());
    if (!dir)
        return;
    const int folder = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isHiddenName(entry->d_name, stem))
            continue;
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(folder, entry->d_name, O_RDONLY | flags);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(folder, entry->d_name, O_WRONLY | flags);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, folder, entry->d_name))
            ::unlinkat(folder, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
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

// Opens this save's own file in the folder; returns 0, or the error number where it cannot.
int TextFile::openTemporary(const QByteArray &folder)
{
    // Linking it in later goes through /proc.
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            // Locked before it has a name, so no clean-up ever takes it for left over.
            ::flock(fd_, LOCK_EX);
            unnamed_ = true;
            return 0;
        }
        // Only a file system without unnamed files goes on to the named way.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    const QByteArray stem = hiddenStem(target_);
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        const QByteArray name = uniqueName(folder, stem);
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        // Another save's clean-up may have found it before it was locked; it is then that one's
        // to remove. Where the file system has no locks, it goes on unlocked.
        const bool taken = ::flock(fd_, LOCK_EX | LOCK_NB) != 0
                               ? errno == EWOULDBLOCK
                               : !stillNamed(fd_, AT_FDCWD, name.constData());
        if (!taken) {
            temporary_ = name;
            return 0;
        }
        ::close(fd_);
        fd_ = -1;
    }
    return EEXIST;
}

TextFile::TextFile(const QString &path, Replace replace)
    : TextFile(QFile::encodeName(path), replace)
{
}

TextFile::TextFile(const QByteArray &path, Replace replace) : target_(resolveLinks(path))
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

    int refused = 0;
    if (exists && replaceRefused(folderOf(target_), st)) {
        refused = EPERM;
    } else {
        removeLeftovers(target_);
        refused = openTemporary(folderOf(target_));
    }

    if (fd_ >= 0) {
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

    // The folder takes no new file, but the config itself may be written: empty it and write it
    // where it is, as a plain text file would be.
    if (replace == Replace::WholeOnly || !exists || !S_ISREG(st.st_mode)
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
    write(bytes + "\r\n");
}

void TextFile::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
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
    if (unnamed_) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        const QByteArray stem = hiddenStem(target_);
        for (int attempt = 1; temporary_.isEmpty(); ++attempt) {
            const QByteArray name = uniqueName(folderOf(target_), stem);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW)
                == 0)
                temporary_ = name;
            else if (errno != EEXIST || attempt == maxAttempts)
                fail(errno);
        }
        unnamed_ = false;
    }
    if (temporary_.isEmpty()) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail(errno);
        return;
    }
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        fail(errno);
    temporary_.clear();
    // Kept open until now, so that the lock lasts as long as the hidden name; the data is on disk
    // already.
    ::close(fd_);
    fd_ = -1;

    // Until the folder is synced the rename may not survive a crash: a save that cannot be sure
    // of it has failed. A file system that cannot sync a folder says so with EINVAL; there is
    // nothing more to do on it.
    const int folder = ::open(folderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail(errno);
    const int synced = ::fsync(folder);
    const int error = errno;
    ::close(folder);
    if (synced != 0 && error != EINVAL)
        fail(error);
}

void TextFile::discard() noexcept
{
    // Removed while still locked, so that no clean-up meets it on the way.
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
