#include "files/GameFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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

bool isFolder(const QByteArray &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The one entry of the folder whose name reads as this text; empty where none or several do.
QByteArray entryNamed(const QByteArray &folder, const QString &name)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return QByteArray();
    QByteArray found;
    int count = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (QFile::decodeName(entry->d_name) == name) {
            found = entry->d_name;
            ++count;
        }
    }
    ::closedir(dir);
    return count == 1 ? found : QByteArray();
}

bool namesGameFile(const char *name)
{
    const size_t length = std::strlen(name);
    // The engine takes pk3 files whatever the case of their extension.
    return std::strcmp(name, "q3config.cfg") == 0
           || (length > 4 && ::strcasecmp(name + length - 4, ".pk3") == 0);
}

// The folders in an engine's home folder, by name, as its listing shows them.
QList<QByteArray> subfolders(const QByteArray &engineHome)
{
    QList<QByteArray> folders;
    DIR *dir = ::opendir(engineHome.constData());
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
            folders << QByteArray(name);
    }
    ::closedir(dir);
    std::sort(folders.begin(), folders.end());
    return folders;
}

} // namespace

namespace GameFolder {

QList<QByteArray> found(const QByteArray &home, const QByteArray &remembered)
{
    QList<QByteArray> folders;
    for (const auto &[engineHome, game] : engineHomes) {
        const QByteArray base = home + '/' + engineHome;
        const QByteArray gameName(game);
        const QList<QByteArray> names = subfolders(base);
        if (names.contains(gameName))
            folders << base + '/' + gameName;
        for (const QByteArray &name : names) {
            const QByteArray mod = base + '/' + name;
            if (name != gameName && holdsGame(mod))
                folders << mod;
        }
    }
    if (!remembered.isEmpty() && !folders.contains(remembered) && isFolder(remembered))
        folders << remembered;
    return folders;
}

bool holdsGame(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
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

QByteArray find(const QByteArray &current, const QByteArray &remembered, const QByteArray &home,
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
    QByteArray newest;
    struct timespec newestTime = {};
    for (const char *folder : engineFolders) {
        const QByteArray candidate = home + '/' + folder;
        struct stat st;
        const QByteArray config = candidate + "/q3config.cfg";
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

QByteArray atStartUp()
{
    const QByteArray chosen = remembered();
    // A current folder that has been removed has no path: the save then fails there, as always.
    QByteArray current(PATH_MAX, Qt::Uninitialized);
    if (::getcwd(current.data(), size_t(current.size())))
        current.truncate(qsizetype(std::strlen(current.constData())));
    else
        current = ".";
    bool gone = false;
    const QByteArray folder = find(current, chosen, home(), &gone);
    if (gone)
        forget();
    return folder;
}

QByteArray home()
{
    const QByteArray home = qgetenv("HOME");
    return home.isEmpty() ? QFile::encodeName(QDir::homePath()) : home;
}

QString shown(const QByteArray &folder, const QByteArray &home)
{
    // A home at the root would turn every path into one under "~".
    if (home.isEmpty() || home == "/")
        return QFile::decodeName(folder);
    if (folder == home)
        return QStringLiteral("~");
    if (folder.startsWith(home) && folder.at(home.size()) == '/')
        return u'~' + QFile::decodeName(folder.mid(home.size()));
    return QFile::decodeName(folder);
}

QByteArray remembered()
{
    // Text converts to its UTF-8, the file system's bytes for it.
    return settings().value(QString::fromLatin1(settingKey)).toByteArray();
}

void remember(const QByteArray &folder)
{
    // As text where the name is text, so that the file reads as it always did; as bytes only
    // where the name is not UTF-8.
    const QString text = QFile::decodeName(folder);
    if (QFile::encodeName(text) == folder)
        settings().setValue(QString::fromLatin1(settingKey), text);
    else
        settings().setValue(QString::fromLatin1(settingKey), folder);
}

void forget()
{
    settings().remove(QString::fromLatin1(settingKey));
}

QByteArray pathOf(const QString &path)
{
    const QByteArray direct = QFile::encodeName(path);
    struct stat st;
    if (!path.contains(QChar::ReplacementCharacter) || ::lstat(direct.constData(), &st) == 0)
        return direct;
    QByteArray result = path.startsWith(u'/') ? QByteArrayLiteral("/") : QByteArray();
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        QByteArray bytes = QFile::encodeName(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            if (const QByteArray entry = entryNamed(result, part); !entry.isEmpty())
                bytes = entry;
        }
        if (!result.isEmpty() && !result.endsWith('/'))
            result += '/';
        result += bytes;
    }
    return result;
}

} // namespace GameFolder
