#include "files/GameFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <strings.h>

namespace {

// Where the engines packaged for Debian keep q3config.cfg, measured after their first run:
// ioquake3 (fs_homepath ~/.q3a, game baseq3) and OpenArena (~/.openarena, game baseoa).
const char *const engineFolders[] = {".q3a/baseq3", ".openarena/baseoa"};
// The same, as the engines' home folder and the game in it.
const std::pair<const char *, const char *> engineHomes[] = {{".q3a", "baseq3"},
                                                             {".openarena", "baseoa"}};

const char *const settingKey = "gameFolder";

QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("torvek"),
                     QStringLiteral("torvek"));
}

bool isFolder(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0
           && S_ISDIR(st.st_mode);
}

bool namesGameFile(const char *name)
{
    const size_t length = std::strlen(name);
    // The engine takes pk3 files whatever the case of their extension.
    return std::strcmp(name, "q3config.cfg") == 0
           || (length > 4 && ::strcasecmp(name + length - 4, ".pk3") == 0);
}

// The folders in an engine's home folder, by name, as its listing shows them.
QStringList subfolders(const QString &engineHome)
{
    QStringList folders;
    const QByteArray encoded = QFile::encodeName(engineHome);
    DIR *dir = ::opendir(encoded.constData());
    if (!dir)
        return folders;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.')
            continue;
        bool folder = entry->d_type == DT_DIR;
        // A link, or a file system that does not say: one stat.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = ::fstatat(::dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder)
            folders << QFile::decodeName(name);
    }
    ::closedir(dir);
    folders.sort();
    return folders;
}

} // namespace

namespace GameFolder {

QStringList found(const QString &home, const QString &remembered)
{
    QStringList folders;
    for (const auto &[engineHome, game] : engineHomes) {
        const QString base = home + u'/' + QString::fromLatin1(engineHome);
        const QString gameName = QString::fromLatin1(game);
        const QStringList names = subfolders(base);
        if (names.contains(gameName))
            folders << base + u'/' + gameName;
        for (const QString &name : names) {
            const QString mod = base + u'/' + name;
            if (name != gameName && holdsGame(mod))
                folders << mod;
        }
    }
    if (!remembered.isEmpty() && !folders.contains(remembered) && isFolder(remembered))
        folders << remembered;
    return folders;
}

bool holdsGame(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_type != DT_DIR && namesGameFile(entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

QString find(const QString &current, const QString &remembered, const QString &home,
             bool *rememberedGone)
{
    if (rememberedGone)
        *rememberedGone = false;
    if (holdsGame(current))
        return current;
    if (!remembered.isEmpty()) {
        if (isFolder(remembered))
            return remembered;
        if (rememberedGone)
            *rememberedGone = true;
    }
    QString newest;
    struct timespec newestTime = {};
    for (const char *folder : engineFolders) {
        const QString candidate = home + u'/' + QString::fromLatin1(folder);
        struct stat st;
        const QByteArray config = QFile::encodeName(candidate + QStringLiteral("/q3config.cfg"));
        if (::stat(config.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (newest.isEmpty() || st.st_mtim.tv_sec > newestTime.tv_sec
            || (st.st_mtim.tv_sec == newestTime.tv_sec
                && st.st_mtim.tv_nsec > newestTime.tv_nsec)) {
            newest = candidate;
            newestTime = st.st_mtim;
        }
    }
    return newest.isEmpty() ? current : newest;
}

QString atStartUp()
{
    const QString chosen = remembered();
    // A current folder that has been removed has no path: the save then fails there, as always.
    QString current = QDir::currentPath();
    if (current.isEmpty())
        current = QStringLiteral(".");
    bool gone = false;
    const QString folder = find(current, chosen, QDir::homePath(), &gone);
    if (gone)
        forget();
    return folder;
}

QString shown(const QString &folder, const QString &home)
{
    // A home at the root would turn every path into one under "~".
    if (home.isEmpty() || home == u'/')
        return folder;
    if (folder == home)
        return QStringLiteral("~");
    if (folder.startsWith(home) && folder.at(home.size()) == u'/')
        return u'~' + folder.mid(home.size());
    return folder;
}

QString remembered()
{
    return settings().value(QString::fromLatin1(settingKey)).toString();
}

void remember(const QString &folder)
{
    settings().setValue(QString::fromLatin1(settingKey), folder);
}

void forget()
{
    settings().remove(QString::fromLatin1(settingKey));
}

} // namespace GameFolder
