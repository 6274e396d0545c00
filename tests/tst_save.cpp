#include "ReadFile.h"

#include "DefaultFields.h"
#include "WrittenFiles.h"
#include "engine/Cp1251.h"
#include "files/ByteSink.h"
#include "files/InOutError.h"
#include "files/TextFile.h"
#include "format/Layout.h"
#include "format/SaveCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *unprivilegedChild = "TORVEK_UNPRIVILEGED_CHILD";
constexpr const char *childFolder = "TORVEK_CHILD_FOLDER";
// Set in a child that saves until the kernel stops it at this many bytes written.
constexpr const char *killedChild = "TORVEK_KILLED_SAVE_AT";
// Set for the run where the file system refuses unnamed files (a second ctest preloads a library
// that makes it so), which then must be seen to refuse them.
constexpr const char *noUnnamedFiles = "TORVEK_NO_UNNAMED_FILES";

// Whether the file system of the temporary folder takes unnamed files; where it does not, each
// save's file is named from the start.
bool unnamedFilesTaken()
{
    const int fd = ::open(QFile::encodeName(QDir::tempPath()).constData(),
                          O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray expectedBindList(const QString &name = QStringLiteral("lunmar"))
{
    return bindList(DefaultFields(), name);
}

QByteArray expectedSettings()
{
    return settings(DefaultFields());
}

// Runs a save and returns the message of the error it raised ("" when it succeeded), and where
// asked the system's error number it carries (0 when it succeeded).
QString save(const QString &name, int *errorNumber = nullptr)
{
    QString cfgName = name;
    try {
        saveConfigFiles(cfgName, DefaultFields());
    } catch (const InOutError &error) {
        if (errorNumber)
            *errorNumber = error.errorNumber();
        return QString::fromUtf8(error.what());
    }
    if (errorNumber)
        *errorNumber = 0;
    return QString();
}

// Sets a resource limit for the life of the object.
class Limit
{
public:
    Limit(int resource, rlim_t soft) : resource_(resource)
    {
        ::getrlimit(resource_, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = soft;
        ::setrlimit(resource_, &limit);
    }
    ~Limit() { ::setrlimit(resource_, &saved_); }

private:
    int resource_;
    rlimit saved_;
};

// With the limit at the lowest free descriptor, no further file can be opened.
rlim_t lowestFreeDescriptor()
{
    const int fd = ::dup(0);
    ::close(fd);
    return rlim_t(fd);
}

// A soft limit that stands for the lowest free descriptor at the time of the save.
constexpr qlonglong lowestFree = -1;

// The child's part of killedSave: the kernel ends it with SIGXFSZ at the write that goes past the
// limit, as abruptly as a power cut would, with no destructor run.
[[noreturn]] void saveUntilKilled(const QByteArray &limit)
{
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    rlimit size;
    ::getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = rlim_t(limit.toLongLong());
    ::setrlimit(RLIMIT_FSIZE, &size);
    save(QStringLiteral("x"));
    std::_Exit(0);
}

// The folder's files, hidden ones too, by name.
QStringList files()
{
    QStringList names = QDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// A save's hidden file under way: ".x.cfg~" and six letters.
bool isHiddenFileOf(const QString &file, const QString &target)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QString stem = u'.' + target + u'~';
    return file.startsWith(stem) && letters.match(file.mid(stem.size())).hasMatch();
}

ino_t inodeOf(const char *path)
{
    struct stat st;
    return ::stat(path, &st) == 0 ? st.st_ino : 0;
}

enum class Old { None, Both };
using Setup = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Old)

class TestSave : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *dir_ = nullptr;
    QString home_;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet(noUnnamedFiles))
            QVERIFY2(!unnamedFilesTaken() && errno == EOPNOTSUPP, "unnamed files are not refused");
        if (qEnvironmentVariableIsSet(killedChild))
            saveUntilKilled(qgetenv(killedChild));
        TextFile::prepareProcess();
    }
    void init()
    {
        home_ = QDir::currentPath();
        dir_ = new QTemporaryDir;
        QVERIFY(dir_->isValid());
        ::chmod(QFile::encodeName(dir_->path()).constData(), 0777);
        QVERIFY(QDir::setCurrent(dir_->path()));
    }
    void cleanup()
    {
        QDir::setCurrent(home_);
        ::chmod(QFile::encodeName(dir_->path()).constData(), 0777);
        delete dir_;
    }

    void defaultsWriteBothFiles()
    {
        // The files hold exactly the writer's bytes; that those are the defaults' bytes is the
        // writer's test.
        QCOMPARE(save(QStringLiteral("lunmar")), QString());
        QCOMPARE(readFile(QStringLiteral("lunmar.cfg")), expectedBindList());
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")), expectedSettings());
        const QByteArray first =
            readFile(QStringLiteral("lunmar.cfg")) + readFile(QStringLiteral("lunmar1.cfg"));

        QCOMPARE(save(QStringLiteral("lunmar")), QString());
        QCOMPARE(readFile(QStringLiteral("lunmar.cfg")) + readFile(QStringLiteral("lunmar1.cfg")),
                 first);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("lunmar.cfg"), QStringLiteral("lunmar1.cfg")}));

        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat st;
        QCOMPARE(::stat("lunmar.cfg", &st), 0);
        QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
    }

    void nameEndingInOne()
    {
        QCOMPARE(save(QStringLiteral("abc")), QString());
        QCOMPARE(save(QStringLiteral("abc1")), QString());
        // The second save's bind list replaced the first save's settings file.
        QVERIFY(readFile(QStringLiteral("abc1.cfg")).contains("   exec abc11.cfg"));
        QVERIFY(QFile::exists(QStringLiteral("abc11.cfg")));
    }

    void keepsModeAndWritesThroughLinks()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("real")));
        writeFile(QStringLiteral("real/target.cfg"), "old", 0640);
        QVERIFY(QFile::link(QStringLiteral("real/target.cfg"), QStringLiteral("lunmar.cfg")));

        QCOMPARE(save(QStringLiteral("lunmar")), QString());
        QVERIFY(QFileInfo(QStringLiteral("lunmar.cfg")).isSymLink());
        QCOMPARE(readFile(QStringLiteral("real/target.cfg")), expectedBindList());
        struct stat st;
        QCOMPARE(::stat("real/target.cfg", &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0640));
        QCOMPARE(QDir(QStringLiteral("real")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("target.cfg")});
    }

    void danglingLinkCreatesItsFile()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("real")));
        QVERIFY(QFile::link(QStringLiteral("real/missing.cfg"), QStringLiteral("lunmar.cfg")));

        QCOMPARE(save(QStringLiteral("lunmar")), QString());
        QVERIFY(QFileInfo(QStringLiteral("lunmar.cfg")).isSymLink());
        QCOMPARE(readFile(QStringLiteral("real/missing.cfg")), expectedBindList());
        QCOMPARE(QDir(QStringLiteral("real")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("missing.cfg")});
    }

    // The hidden file that stands in for the config while it is written is no longer than the
    // config's name, so the longest name the file system takes still saves.
    void longestNameSaves()
    {
        const QString name(251, u'n');
        QCOMPARE(save(name), QStringLiteral("I/O error 36")); // "<name>1.cfg" is one too long
        QCOMPARE(readFile(name + QStringLiteral(".cfg")), expectedBindList(name));
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 QStringList{name + QStringLiteral(".cfg")});
    }

    void missingEncoderIsAnError()
    {
        try {
            encoderFor("no-such-code-page");
            QFAIL("no error");
        } catch (const EncodingError &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral(
                         "This system cannot encode text in the code page no-such-code-page"));
        }
        // This system's Qt has the code page, so the save goes on.
        requireCp1251();
    }

    // Saves in a row with changing fields: each pair of files is what the layouts give for those
    // fields, and the process keeps no descriptor or memory from one save to the next.
    void manySaves()
    {
        auto saveRound = [](int round) {
            DefaultFields fields;
            fields.setText(QStringLiteral("edNick"), QStringLiteral("player %1").arg(round));
            fields.setText(QStringLiteral("seSens"), QString::number(round % 100));
            fields.setChecked(QStringLiteral("cbGibs"), round % 2);
            fields.choose(QString::fromLatin1(round % 3 ? "rbBadVideo" : "rbBestVideo"));
            const QString name = QStringLiteral("cfg%1").arg(round % 7);
            QString cfgName = name;
            saveConfigFiles(cfgName, fields);

            ByteSink bind, settings;
            QString expectedName = name;
            writeBindList(bind, fields, expectedName);
            WriteSettingsFile(settings, fields);
            return readFile(name + QStringLiteral(".cfg")) == bind.bytes()
                   && readFile(name + QStringLiteral("1.cfg")) == settings.bytes();
        };
        auto descriptors = [] {
            return QDir(QStringLiteral("/proc/self/fd"))
                .entryList(QDir::Files | QDir::System)
                .size();
        };
        auto residentKb = [] {
            for (const QByteArray &line :
                 readFile(QStringLiteral("/proc/self/status")).split('\n')) {
                if (line.startsWith("VmRSS:"))
                    return line.mid(6).trimmed().split(' ').first().toLong();
            }
            return 0L;
        };

        for (int round = 0; round < 50; ++round)
            QVERIFY(saveRound(round));
        const auto fdsBefore = descriptors();
        const long rssBefore = residentKb();
        for (int round = 50; round < 1050; ++round)
            QVERIFY2(saveRound(round), qPrintable(QString::number(round)));
        QCOMPARE(descriptors(), fdsBefore);
#ifndef __SANITIZE_ADDRESS__
        // Under AddressSanitizer freed memory waits in quarantine; LeakSanitizer checks instead.
        QVERIFY2(residentKb() - rssBefore < 1024,
                 qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(rssBefore).arg(residentKb())));
#else
        Q_UNUSED(rssBefore);
#endif
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).size(), 14);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("unprivileged");
        QTest::addColumn<int>("resource");   // limited during the save; -1: none
        QTest::addColumn<qlonglong>("soft"); // its soft limit, or lowestFree
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QByteArray>("bindAfter"); // "" = as before the save
        QTest::addColumn<QStringList>("filesAfter");

        const Setup none = [] {};
        const QStringList nothing;
        const QStringList both = {QStringLiteral("x.cfg"), QStringLiteral("x1.cfg")};
        const auto bindSize = qlonglong(expectedBindList().size());

        QTest::newRow("missing folder") << "sub/x" << none << false << -1 << 0LL
                                        << "Invalid filename" << ENOENT << QByteArray() << nothing;
        QTest::newRow("name too long") << QString(300, u'n') << none << false << -1 << 0LL
                                       << "I/O error 36" << ENAMETOOLONG << QByteArray() << nothing;
        QTest::newRow("folder in place of the file")
            << "x" << Setup([] { QDir().mkdir(QStringLiteral("x.cfg")); }) << false << -1 << 0LL
            << "File access denied" << EISDIR << QByteArray() << nothing;
        // Past the bind list file's size in the second case, within it in the first.
        QTest::newRow("disk full in the bind list")
            << "x" << none << false << int(RLIMIT_FSIZE) << 1000LL << "I/O error 27" << EFBIG
            << QByteArray() << both;
        QTest::newRow("disk full in the settings file")
            << "x" << none << false << int(RLIMIT_FSIZE) << bindSize + 100 << "I/O error 27"
            << EFBIG << QByteArray("new") << both;
        QTest::newRow("no file descriptors left")
            << "x" << none << false << int(RLIMIT_NOFILE) << lowestFree << "Too many open files"
            << EMFILE << QByteArray() << both;
        QTest::newRow("read-only bind list file")
            << "x" << Setup([] { ::chmod("x.cfg", 0444); }) << true << -1 << 0LL
            << "File access denied" << EACCES << QByteArray() << both;
        QTest::newRow("read-only settings file")
            << "x" << Setup([] { ::chmod("x1.cfg", 0444); }) << true << -1 << 0LL
            << "File access denied" << EACCES << QByteArray("new") << both;
        QTest::newRow("read-only folder, read-only files") << "x" << Setup([] {
            ::chmod("x.cfg", 0444);
            ::chmod("x1.cfg", 0444);
            ::chmod(".", 0555);
        }) << true << -1 << 0LL << "File access denied" << EACCES
                                                           << QByteArray() << both;
        // Written and renamed, but the rename is not known to be on disk.
        QTest::newRow("folder that cannot be opened for its sync")
            << "x" << Setup([] { ::chmod(".", 0333); }) << true << -1 << 0LL << "File access denied"
            << EACCES << QByteArray("new") << both;
        QTest::newRow("read-only folder, no files yet")
            << "x" << Setup([] { ::chmod(".", 0555); }) << true << -1 << 0LL << "File access denied"
            << EACCES << QByteArray() << nothing;
    }

    // Each failure shows its message and loses nothing: the old files stay byte for byte and no
    // temporary file is left behind.
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(Setup, setup);
        QFETCH(bool, unprivileged);
        QFETCH(int, resource);
        QFETCH(qlonglong, soft);
        QFETCH(QString, message);
        QFETCH(int, errorNumber);
        QFETCH(QByteArray, bindAfter);
        QFETCH(QStringList, filesAfter);

        if (unprivileged && ::geteuid() == 0) {
            const QString refused = refusedToRunAsNobody();
            if (!refused.isEmpty()) {
                QTest::qSkip(qPrintable(refused), __FILE__, __LINE__);
                return;
            }
            runUnprivileged();
            return;
        }

        const QByteArray oldBind = "old bind list\r\n", oldSettings = "old settings\r\n";
        if (!filesAfter.isEmpty()) {
            writeFile(QStringLiteral("x.cfg"), oldBind);
            writeFile(QStringLiteral("x1.cfg"), oldSettings);
        }
        setup();

        QString shown;
        int number = 0;
        if (resource >= 0) {
            Limit limit(resource, soft == lowestFree ? lowestFreeDescriptor() : rlim_t(soft));
            shown = save(name, &number);
        } else {
            shown = save(name, &number);
        }
        ::chmod(".", 0777);

        QCOMPARE(shown, message);
        QCOMPARE(number, errorNumber);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), filesAfter);
        if (!filesAfter.isEmpty()) {
            QCOMPARE(readFile(QStringLiteral("x.cfg")),
                     bindAfter.isEmpty() ? oldBind : expectedBindList(QStringLiteral("x")));
            QCOMPARE(readFile(QStringLiteral("x1.cfg")), oldSettings);
        }
    }

    void writableConfigInFolderThatTakesNoNewFile_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("strangersTemporary"); // the files are the saver's, not root's
        QTest::newRow("read-only folder") << 0555 << false;
        // Only the owner of a file or of the folder may replace or remove it there. The folder is
        // root's and the save is nobody's, so these need root.
        if (::geteuid() == 0 || qEnvironmentVariableIsSet(unprivilegedChild)) {
            QTest::newRow("sticky folder, another user's configs") << 01777 << false;
            // A leftover of older versions that may not be removed is no longer in the way.
            QTest::newRow("sticky folder, another user's leftover: replaced all the same")
                << 01777 << true;
        }
    }

    // The config is emptied and written where it is: the same file, not a replacement.
    void writableConfigInFolderThatTakesNoNewFile()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, strangersTemporary);

        if (qEnvironmentVariableIsSet(unprivilegedChild)) {
            QVERIFY(QDir::setCurrent(qEnvironmentVariable(childFolder)));
            QCOMPARE(save(QStringLiteral("x")), QString());
            return;
        }
        if (::geteuid() == 0) {
            const QString refused = refusedToRunAsNobody();
            if (!refused.isEmpty()) {
                QTest::qSkip(qPrintable(refused), __FILE__, __LINE__);
                return;
            }
        }
        writeFile(QStringLiteral("x.cfg"), "old bind list\r\n", 0666);
        writeFile(QStringLiteral("x1.cfg"), "old settings\r\n", 0666);
        if (strangersTemporary) {
            // Left by a save of root's that was killed; nobody may not remove it.
            writeFile(QStringLiteral(".x.c~"), "stale", 0644);
            QCOMPARE(::chown("x.cfg", 65534, 65534), 0);
            QCOMPARE(::chown("x1.cfg", 65534, 65534), 0);
        }
        const ino_t bind = inodeOf("x.cfg"), settings = inodeOf("x1.cfg");
        QCOMPARE(::chmod(".", mode_t(folderMode)), 0);
        if (::geteuid() == 0)
            runUnprivileged();
        else
            QCOMPARE(save(QStringLiteral("x")), QString());
        ::chmod(".", 0777);

        QCOMPARE(readFile(QStringLiteral("x.cfg")), expectedBindList(QStringLiteral("x")));
        QCOMPARE(readFile(QStringLiteral("x1.cfg")), expectedSettings());
        if (strangersTemporary) {
            QVERIFY(inodeOf("x.cfg") != bind);
            QVERIFY(inodeOf("x1.cfg") != settings);
        } else {
            QCOMPARE(inodeOf("x.cfg"), bind);
            QCOMPARE(inodeOf("x1.cfg"), settings);
        }
        QStringList files = {QStringLiteral("x.cfg"), QStringLiteral("x1.cfg")};
        if (strangersTemporary)
            files.prepend(QStringLiteral(".x.c~"));
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), files);
    }

    void killedSave_data()
    {
        QTest::addColumn<qlonglong>("limit");
        QTest::addColumn<bool>("oldFiles");

        // The limit is on each file's size: the settings file is the larger one, so it is stopped
        // past the bind list's size.
        const auto bindSize = qlonglong(expectedBindList(QStringLiteral("x")).size());
        const auto settingsSize = qlonglong(expectedSettings().size());
        Q_ASSERT(settingsSize > bindSize);
        const struct {
            const char *where;
            qlonglong limit;
        } points[] = {{"at the first line", 0},
                      {"inside the bind list", 1000},
                      {"inside the settings file", bindSize},
                      {"at the settings file's last line", settingsSize - 1}};
        for (bool old : {true, false}) {
            for (const auto &point : points)
                QTest::addRow("%s, %s", point.where, old ? "old files" : "no files yet")
                    << point.limit << old;
        }
    }

    // A save that dies on the way leaves each config old or complete, never empty where there
    // was none, and at most its one hidden file, which the next save takes away.
    void killedSave()
    {
        QFETCH(qlonglong, limit);
        QFETCH(bool, oldFiles);

        const QByteArray oldBind = "old bind list\r\n", oldSettings = "old settings\r\n";
        if (oldFiles) {
            writeFile(QStringLiteral("x.cfg"), oldBind);
            writeFile(QStringLiteral("x1.cfg"), oldSettings);
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(killedChild), QString::number(limit));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(dir_->path());
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QByteArray newBind = expectedBindList(QStringLiteral("x"));
        const QByteArray bind = readFile(QStringLiteral("x.cfg"));
        const QByteArray settings = readFile(QStringLiteral("x1.cfg"));
        QVERIFY2(bind == newBind || bind == (oldFiles ? oldBind : QByteArray("<missing>")),
                 bind.constData());
        QCOMPARE(settings, oldFiles ? oldSettings : QByteArray("<missing>"));
        // An unnamed file goes with the process; a named one waits for the next save.
        const bool named = !unnamedFilesTaken();
        for (const QString &file : files())
            QVERIFY2(file == QStringLiteral("x.cfg") || file == QStringLiteral("x1.cfg")
                         || (named
                             && (isHiddenFileOf(file, QStringLiteral("x.cfg"))
                                 || isHiddenFileOf(file, QStringLiteral("x1.cfg")))),
                     qPrintable(file));

        QCOMPARE(save(QStringLiteral("x")), QString());
        QCOMPARE(readFile(QStringLiteral("x.cfg")), newBind);
        QCOMPARE(readFile(QStringLiteral("x1.cfg")), expectedSettings());
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("x.cfg"), QStringLiteral("x1.cfg")}));
    }

    void interleavedSaves_data()
    {
        QTest::addColumn<bool>("firstCloses");
        QTest::addColumn<bool>("secondCloses");
        QTest::addColumn<bool>("firstClosesFirst");
        QTest::newRow("first closes first") << true << true << true;
        QTest::newRow("second closes first") << true << true << false;
        QTest::newRow("first fails") << false << true << true;
        QTest::newRow("second fails") << true << false << true;
        QTest::newRow("both fail") << false << false << true;
    }

    // Two saves of one config at once, as from two copies of the program, each line of one
    // followed by a line of the other: each either completes or fails, the config is whole, and
    // no file is left over.
    void interleavedSaves()
    {
        QFETCH(bool, firstCloses);
        QFETCH(bool, secondCloses);
        QFETCH(bool, firstClosesFirst);

        writeFile(QStringLiteral("x.cfg"), "old\r\n");
        QByteArray firstWhole, secondWhole;
        {
            std::optional<TextFile> first(std::in_place, QStringLiteral("./x.cfg"));
            std::optional<TextFile> second(std::in_place, QStringLiteral("./x.cfg"));
            for (int line = 0; line < 40; ++line) {
                const QByteArray a = "first " + QByteArray::number(line);
                first->writeLine(a);
                firstWhole += a + "\r\n";
                if (line < 25) {
                    const QByteArray b = "second " + QByteArray::number(line);
                    second->writeLine(b);
                    secondWhole += b + "\r\n";
                }
            }
            // A save that fails ends with its file destroyed unclosed. Returns the error shown.
            auto finish = [](std::optional<TextFile> &file, bool closes) {
                QString error;
                try {
                    if (closes)
                        file->close();
                } catch (const InOutError &e) {
                    error = QString::fromUtf8(e.what());
                }
                file.reset();
                return error;
            };
            QString firstError, secondError;
            if (firstClosesFirst) {
                firstError = finish(first, firstCloses);
                secondError = finish(second, secondCloses);
            } else {
                secondError = finish(second, secondCloses);
                firstError = finish(first, firstCloses);
            }
            QCOMPARE(firstError, QString());
            QCOMPARE(secondError, QString());
        }
        const bool firstLast = firstCloses && (!secondCloses || !firstClosesFirst);
        QCOMPARE(readFile(QStringLiteral("x.cfg")), firstLast      ? firstWhole
                                                    : secondCloses ? secondWhole
                                                                   : QByteArray("old\r\n"));
        QCOMPARE(files(), QStringList{QStringLiteral("x.cfg")});
    }

    // The hidden files of saves that died go with the next save of their config, and so does the
    // one fixed hidden file of older versions; the file of a save still under way stays, and so do
    // the player's own files.
    void leftoversGo()
    {
        const QStringList kept = {QStringLiteral(".x.cfg~Live01"), QStringLiteral(".x.cfg~note"),
                                  QStringLiteral(".x.cfg~Dead01.bak"),
                                  QStringLiteral(".y.cfg~Dead02")};
        for (const QString &file :
             kept
                 + QStringList{QStringLiteral(".x.c~"), QStringLiteral(".x.cfg~Dead01"),
                               QStringLiteral(".x1.cfg~Dead03")})
            writeFile(file, "left");
        const int live = ::open(".x.cfg~Live01", O_RDONLY | O_CLOEXEC);
        QVERIFY(live >= 0);
        QCOMPARE(::flock(live, LOCK_EX), 0);
        const QString shown = save(QStringLiteral("x"));
        ::close(live);

        QCOMPARE(shown, QString());
        QStringList expected =
            kept + QStringList{QStringLiteral("x.cfg"), QStringLiteral("x1.cfg")};
        expected.sort();
        QCOMPARE(files(), expected);
    }

    // Which files of a pair this program did not write, by the header box: a save asks before it
    // replaces those.
    void foreignFiles_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("foreign");

        const QByteArray own = expectedBindList(QStringLiteral("x"));
        QTest::newRow("none there") << Setup([] {}) << QStringList();
        QTest::newRow("the program's own pair")
            << Setup([] { QCOMPARE(save(u"x"_qs), QString()); }) << QStringList();
        QTest::newRow("the program's own, with LF line ends") << Setup([own] {
            QByteArray lf = own;
            writeFile(u"x.cfg"_qs, lf.replace("\r\n", "\n"));
        }) << QStringList();
        QTest::newRow("a player's own bind list")
            << Setup([] { writeFile(u"x.cfg"_qs, "bind c \"weapon 1\"\r\n"); })
            << QStringList{u"x.cfg"_qs};
        QTest::newRow("a player's own settings file beside the program's bind list")
            << Setup([own] {
                   writeFile(u"x.cfg"_qs, own);
                   writeFile(u"x1.cfg"_qs, "seta sensitivity 5\r\n");
               })
            << QStringList{u"x1.cfg"_qs};
        QTest::newRow("the header box below a line of the player's")
            << Setup([own] { writeFile(u"x.cfg"_qs, "bind c \"weapon 1\"\r\n" + own); })
            << QStringList{u"x.cfg"_qs};
        QTest::newRow("the box's frame without the name line") << Setup([own] {
            QList<QByteArray> lines = own.split('\n');
            lines.removeAt(2);
            writeFile(u"x.cfg"_qs, lines.join('\n'));
        }) << QStringList{u"x.cfg"_qs};
        QTest::newRow("empty files") << Setup([] {
            writeFile(u"x.cfg"_qs, "");
            writeFile(u"x1.cfg"_qs, "");
        }) << QStringList{u"x.cfg"_qs, u"x1.cfg"_qs};
        QTest::newRow("a FIFO and a link to nowhere") << Setup([] {
            QCOMPARE(::mkfifo("x.cfg", 0644), 0);
            QCOMPARE(::symlink("gone.cfg", "x1.cfg"), 0);
        }) << QStringList{u"x.cfg"_qs, u"x1.cfg"_qs};
    }
    void foreignFiles()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, foreign);
        setup();
        QCOMPARE(::foreignFiles(u"x"_qs, QByteArrayLiteral(".")), foreign);
    }

private:
    // Root writes through permission bits, so the permission cases run again as nobody, in a
    // copy of this program.
    void runUnprivileged()
    {
        if (qEnvironmentVariableIsSet(unprivilegedChild))
            QFAIL("still privileged in the child");
        // The child needs a copy of this program that nobody may run.
        QTemporaryDir bin;
        ::chmod(QFile::encodeName(bin.path()).constData(), 0755);
        const QString self = bin.filePath(QStringLiteral("tst_save"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), self));
        ::chmod(QFile::encodeName(self).constData(), 0755);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // So do the libraries preloaded into it: the loader leaves out, with no more than a
        // warning, one it cannot read, and the child would run without it.
        QStringList preloaded;
        for (const QString &library :
             env.value(QStringLiteral("LD_PRELOAD")).split(u':', Qt::SkipEmptyParts)) {
            preloaded << bin.filePath(QString::number(preloaded.size()) + u'-'
                                      + QFileInfo(library).fileName());
            QVERIFY2(QFile::copy(library, preloaded.last()), qPrintable(library));
            ::chmod(QFile::encodeName(preloaded.last()).constData(), 0755);
        }
        if (!preloaded.isEmpty())
            env.insert(QStringLiteral("LD_PRELOAD"), preloaded.join(u':'));
        env.insert(QString::fromLatin1(unprivilegedChild), QStringLiteral("1"));
        env.insert(QString::fromLatin1(childFolder), dir_->path());
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(dir_->path());
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), self,
                     QString::fromLatin1(QTest::currentTestFunction()) + u':'
                         + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        QVERIFY2(output.contains("Totals: 3 passed, 0 failed"), output.constData());
    }

    // Why user 65534 cannot save in the test's folder, in one line that says what would let it;
    // empty when it can. A container may refuse root the change of user, and the temporary
    // folder, where the copy of this program goes too, may lie where other users cannot enter.
    QString refusedToRunAsNobody()
    {
        QProcess probe;
        probe.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), QStringLiteral("test"), QStringLiteral("-w"),
                     dir_->path()});
        if (!probe.waitForFinished(60000))
            return QStringLiteral("setpriv could not be started (%1): install util-linux")
                .arg(probe.errorString());
        if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return QString();
        const QString said = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
        if (!said.isEmpty())
            return QStringLiteral("the system refused to run this case as user 65534 (%1): run "
                                  "the tests as a user, or as root allowed to become user 65534")
                .arg(said.section(u'\n', 0, 0));
        return QStringLiteral("user 65534 cannot enter %1: set TMPDIR to a folder every user may "
                              "enter")
            .arg(QDir::tempPath());
    }
};

QTEST_GUILESS_MAIN(TestSave)
#include "tst_save.moc"
