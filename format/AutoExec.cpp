#include "format/AutoExec.h"

#include "files/InOutError.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "format/ExecLine.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray marker = QByteArrayLiteral(" // torvek");
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray command = QByteArrayLiteral("exec ");

bool isOwnLine(const QByteArray &line)
{
    return line.startsWith(command) && line.endsWith(marker);
}

// Calls take(line, ending) for every line of the text, split at LF; a CR before the LF belongs to
// the ending, which is empty for a last line without one.
template <typename Take> void forEachLine(const QByteArray &text, Take take)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf('\n', start);
        const qsizetype next = feed < 0 ? text.size() : feed + 1;
        qsizetype end = feed < 0 ? text.size() : feed;
        if (end > start && text[end - 1] == '\r')
            --end;
        take(text.mid(start, end - start), text.mid(end, next - end));
        start = next;
    }
}

QByteArray fileIn(const QByteArray &folder)
{
    return folder + "/autoexec.cfg";
}

[[noreturn]] void refuse(const QString &why)
{
    throw AutoExecError(why);
}

// Why the file could not be replaced, from the error the replacing gave.
[[noreturn]] void refuseWriting(const QByteArray &path, bool exists, int errorNumber)
{
    if (exists && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM))
        refuse(QStringLiteral("файл autoexec.cfg только для чтения"));
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        refuse(QStringLiteral("в папке игры нельзя создавать файлы: нет прав на запись"));
    case EROFS:
        refuse(QStringLiteral("папка игры на диске, доступном только для чтения"));
    case ENOSPC:
    case EDQUOT:
        refuse(QStringLiteral("на диске нет места"));
    default:
        refuse(QStringLiteral("ошибка записи autoexec.cfg: %1")
                   .arg(QString::fromStdString(InOutError::messageFor(errorNumber))));
    }
}

} // namespace

AutoExecError::AutoExecError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString AutoExecError::message() const
{
    return QString::fromStdString(what());
}

namespace AutoExec {

QByteArray lineFor(const QString &cfgName)
{
    // The bind list's exec line quotes a name as the engine needs it; this line has no indent.
    // The extension is always there: exec adds ".cfg" only to a name without a dot.
    return command + execLine(cfgName + QStringLiteral(".cfg")).trimmed().mid(command.size())
           + marker;
}

bool runs(const QByteArray &script, const QString &cfgName)
{
    const QByteArray wanted = lineFor(cfgName);
    // The engine reads a script up to its first NUL byte.
    const qsizetype nul = script.indexOf('\0');
    QByteArray read = nul < 0 ? script : script.left(nul);
    // The engine takes the mark's bytes for white space.
    if (read.startsWith(byteOrderMark))
        read.remove(0, byteOrderMark.size());
    bool found = false;
    forEachLine(
        read, [&](const QByteArray &line, const QByteArray &) { found = found || line == wanted; });
    return found;
}

QByteArray updated(const QByteArray &script, const QString &cfgName)
{
    const bool marked = script.startsWith(byteOrderMark);
    QByteArray kept;
    QByteArray ending, ownEnding;
    bool hadOwn = false;
    forEachLine(marked ? script.mid(byteOrderMark.size()) : script,
                [&](const QByteArray &line, const QByteArray &lineEnd) {
                    if (isOwnLine(line)) {
                        if (!hadOwn)
                            ownEnding = lineEnd;
                        hadOwn = true;
                        return;
                    }
                    if (ending.isEmpty())
                        ending = lineEnd;
                    kept += line + lineEnd;
                });
    QByteArray result = marked ? byteOrderMark : QByteArray();
    if (!cfgName.isEmpty()) {
        // A line of its own alone in the file keeps its end, or the lack of one.
        if (ending.isEmpty())
            ending = hadOwn && kept.isEmpty() ? ownEnding : QByteArrayLiteral("\r\n");
        result += lineFor(cfgName) + ending;
    }
    return result + kept;
}

bool runsIn(const QByteArray &folder, const QString &cfgName)
{
    const RegularFile file = RegularFile::read(fileIn(folder), maxScript);
    return file.outcome == RegularFile::Outcome::Read && runs(file.bytes, cfgName);
}

void update(const QByteArray &folder, const QString &cfgName, bool load)
{
    const QByteArray path = fileIn(folder);
    const QByteArray &encoded = path;

    struct stat st;
    if (load && ::lstat(encoded.constData(), &st) == 0 && S_ISLNK(st.st_mode)
        && ::stat(encoded.constData(), &st) != 0) {
        if (errno == ELOOP)
            refuse(QStringLiteral("autoexec.cfg — ссылка, которая ведёт по кругу"));
        if (errno == ENOENT)
            refuse(QStringLiteral("autoexec.cfg — ссылка на файл, которого нет"));
    }

    // Read whole even past what the engine runs, so that a line can still be taken out.
    constexpr qint64 readLimit = 16 * 1024 * 1024;
    const RegularFile file = RegularFile::read(path, readLimit);
    const bool exists =
        file.outcome != RegularFile::Outcome::CannotOpen || file.errorNumber != ENOENT;
    if (file.outcome != RegularFile::Outcome::Read && exists) {
        if (!load)
            return;
        switch (file.outcome) {
        case RegularFile::Outcome::NotRegular:
            refuse(QStringLiteral("autoexec.cfg — не обычный файл, а папка, канал или "
                                  "устройство"));
        case RegularFile::Outcome::TooLarge:
            refuse(QStringLiteral("autoexec.cfg больше 128 КБ: такой файл игра не выполняет"));
        default:
            if (file.errorNumber == ELOOP)
                refuse(QStringLiteral("autoexec.cfg — ссылка, которая ведёт по кругу"));
            if (file.errorNumber == EACCES)
                refuse(QStringLiteral("autoexec.cfg нельзя прочитать: нет прав на чтение"));
            refuse(QStringLiteral("autoexec.cfg не читается: %1")
                       .arg(QString::fromStdString(InOutError::messageFor(file.errorNumber))));
        }
    }
    if (!exists && !load)
        return;
    if (load && file.bytes.size() > maxScript)
        refuse(QStringLiteral("autoexec.cfg больше 128 КБ: такой файл игра не выполняет"));
    if (load && file.bytes.contains('\0'))
        refuse(QStringLiteral("в autoexec.cfg есть нулевые байты, а игра читает файл только до "
                              "первого из них"));

    const QByteArray after = updated(file.bytes, load ? cfgName : QString());
    if (exists && after == file.bytes)
        return;
    if (load && after.size() > maxScript)
        refuse(QStringLiteral("с новой строкой autoexec.cfg стал бы больше 128 КБ, а такой файл "
                              "игра не выполняет"));
    try {
        TextFile out(path, TextFile::Replace::WholeOnly);
        out.write(after);
        out.close();
    } catch (const InOutError &error) {
        refuseWriting(encoded, exists, error.errorNumber());
    }
}

} // namespace AutoExec
