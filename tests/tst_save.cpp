#include "writer/DefaultFields.h"

#include "platform/InOutError.h"
#include "platform/TextFile.h"
#include "writer/Layout.h"
#include "writer/SaveCommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *unprivilegedChild = "TORVEK_UNPRIVILEGED_CHILD";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray expectedBindList()
{
    QString cfgName = QStringLiteral("lunmar");
    ByteSink sink;
    writeBindList(sink, DefaultFields(), cfgName);
    return sink.bytes();
}

// Runs a save and returns the message of the error it raised ("" when it succeeded).
QString save(const QString &name)
{
    QString cfgName = name;
    try {
        saveConfigFiles(cfgName, DefaultFields());
    } catch (const InOutError &error) {
        return QString::fromUtf8(error.what());
    }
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
        QCOMPARE(save(QStringLiteral("lunmar")), QString());
        QCOMPARE(readFile(QStringLiteral("lunmar.cfg")), readFile(QStringLiteral(TORVEK_TEST_DATA "/lunmar.cfg")));
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")), readFile(QStringLiteral(TORVEK_TEST_DATA "/lunmar1.cfg")));
        const QByteArray first = readFile(QStringLiteral("lunmar.cfg")) + readFile(QStringLiteral("lunmar1.cfg"));

        QCOMPARE(save(QStringLiteral("lunmar")), QString());
        QCOMPARE(readFile(QStringLiteral("lunmar.cfg")) + readFile(QStringLiteral("lunmar1.cfg")), first);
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
            return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
        };
        auto residentKb = [] {
            for (const QByteArray &line : readFile(QStringLiteral("/proc/self/status")).split('\n')) {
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
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("bindAfter");     // "" = as before the save
        QTest::addColumn<QStringList>("filesAfter");

        const Setup none = [] {};
        const QStringList nothing;
        const QStringList both = {QStringLiteral("x.cfg"), QStringLiteral("x1.cfg")};

        QTest::newRow("missing folder") << "sub/x" << none << false << "Invalid filename"
                                        << QByteArray() << nothing;
        QTest::newRow("name too long") << QString(300, u'n') << none << false << "I/O error 36"
                                       << QByteArray() << nothing;
        QTest::newRow("folder in place of the file")
            << "x" << Setup([] { QDir().mkdir(QStringLiteral("x.cfg")); }) << false
            << "File access denied" << QByteArray() << nothing;
        QTest::newRow("disk full in the bind list")
            << "x" << none << false << "I/O error 27" << QByteArray() << both;
        QTest::newRow("disk full in the settings file")
            << "x" << none << false << "I/O error 27" << QByteArray("new") << both;
        QTest::newRow("no file descriptors left")
            << "x" << none << false << "Too many open files" << QByteArray() << both;
        QTest::newRow("read-only bind list file")
            << "x" << Setup([] { ::chmod("x.cfg", 0444); }) << true << "File access denied"
            << QByteArray() << both;
        QTest::newRow("read-only settings file")
            << "x" << Setup([] { ::chmod("x1.cfg", 0444); }) << true << "File access denied"
            << QByteArray("new") << both;
        QTest::newRow("read-only folder")
            << "x" << Setup([] { ::chmod(".", 0555); }) << true << "File access denied"
            << QByteArray() << both;
    }

    // Each failure shows its message and loses nothing: the old files stay byte for byte and no
    // temporary file is left behind.
    void failures()
    {
        QFETCH(QString, name);
        QFETCH(Setup, setup);
        QFETCH(bool, unprivileged);
        QFETCH(QString, message);
        QFETCH(QByteArray, bindAfter);
        QFETCH(QStringList, filesAfter);

        if (unprivileged && ::geteuid() == 0) {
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
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag.startsWith(u"disk full")) {
            // Past the bind list file's size in the second case, within it in the first.
            const rlim_t size = tag.endsWith(u"bind list") ? 1000 : expectedBindList().size() + 100;
            Limit limit(RLIMIT_FSIZE, size);
            shown = save(name);
        } else if (tag.startsWith(u"no file descriptors")) {
            Limit limit(RLIMIT_NOFILE, lowestFreeDescriptor());
            shown = save(name);
        } else {
            shown = save(name);
        }
        ::chmod(".", 0777);

        QCOMPARE(shown, message);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), filesAfter);
        if (!filesAfter.isEmpty()) {
            QCOMPARE(readFile(QStringLiteral("x.cfg")),
                     bindAfter.isEmpty() ? oldBind : expectedBindList().replace("lunmar1", "x1"));
            QCOMPARE(readFile(QStringLiteral("x1.cfg")), oldSettings);
        }
    }

private:
    // Root writes through permission bits, so the permission cases run again as nobody.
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
        env.insert(QString::fromLatin1(unprivilegedChild), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(dir_->path());
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), self,
                     QStringLiteral("failures:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        QVERIFY2(output.contains("Totals: 3 passed, 0 failed"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestSave)
#include "tst_save.moc"
