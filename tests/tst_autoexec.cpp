/*
 * Tests AutoExec, which puts into autoexec.cfg, or takes out of it, the line that runs a saved
 * config, and AutoExec::lineFor, which builds that line. init gives each test row a fresh
 * temporary folder that everyone may write to, and cleanup makes it writable again so that it can
 * be removed. update compares the whole file byte for byte, checks runsIn, checks that no other
 * entry is left beside the file, and checks that an unchanged file keeps its inode. badFile builds
 * a broken file or folder inside the temporary folder, then expects part of an error message, no
 * change to any entry as folderState records it, and no runnable line.
 */
#include "ReadFile.h"

#include "format/AutoExec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Setup = std::function<void()>;

// The exact line that update is expected to write for the name "lunmar": 25 bytes, or 27 with its
// CR LF. Rows build whole expected files from it.
const QByteArray own = QByteArrayLiteral("exec lunmar.cfg // torvek");
// The engine's command buffer: a script runs where it fits with one byte more.
constexpr qsizetype commandBuffer = 128 * 1024;

// A script of the player's own of that many bytes.
QByteArray script(qsizetype size)
{
    // The size counts the line end: script(10) is 8 bytes of 'x' followed by "\r\n". Sizes below 2
    // are not meaningful here.
    return QByteArray(size - 2, 'x') + "\r\n";
}

// Stands for a file that is not there.
const QByteArray absent = QByteArrayLiteral("<absent>");

// The mode is applied after the bytes are written, so a file meant to be read-only (0444) can
// still be filled first.
void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Every entry of the folder as lstat sees it, and the bytes of the regular files and the links:
// equal before and after only where nothing was touched.
QByteArray folderState(const QString &folder)
{
    // The inode and the nanoseconds of the modification time are recorded along with the mode and
    // size. A file replaced by another one, or rewritten with the same bytes, therefore still
    // shows as changed.
    QByteArray state;
    QDir dir(folder);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st;
        // lstat looks at links themselves rather than at their targets. An entry that cannot be
        // examined is left out of the state.
        if (::lstat(path.constData(), &st) != 0)
            continue;
        state += QFile::encodeName(name) + ' ' + QByteArray::number(st.st_mode, 8) + ' '
                 + QByteArray::number(qulonglong(st.st_ino)) + ' '
                 + QByteArray::number(qlonglong(st.st_size)) + ' '
                 + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
        // A link is compared by its target text and a regular file by its bytes. FIFOs, folders
        // and devices are compared by their stat fields only, so a FIFO is never opened for
        // reading here.
        if (S_ISLNK(st.st_mode))
            state += " -> " + QFile::encodeName(QFile::symLinkTarget(dir.filePath(name)));
        else if (S_ISREG(st.st_mode))
            state += ' ' + readFile(dir.filePath(name)).toHex();
        state += '\n';
    }
    return state;
}

// Root writes through permission bits: the permission cases run as nobody.
class AsNobody
{
public:
    // The ids are switched only when the row asks for it and the process runs as root. The group
    // is switched first, because once the effective user is no longer root, setegid would be
    // refused.
    explicit AsNobody(bool on) : active_(on && ::geteuid() == 0)
    {
        if (active_) {
            QVERIFY(::setegid(65534) == 0);
            QVERIFY(::seteuid(65534) == 0);
        }
    }
    // The ids are restored in the reverse order: the user goes back to 0 first, because changing
    // the group back needs root.
    ~AsNobody()
    {
        if (active_) {
            // The results are kept in variables only to silence the unused-result warning. A
            // destructor has no way to report a failure to the test.
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    // Copies are forbidden because each copy would restore the ids again in its destructor.
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

private:
    // Records whether the constructor switched the ids, so the destructor restores them only in
    // that case.
    bool active_;
};

} // namespace

// The line that makes the game run a saved config at its start, in the player's autoexec.cfg.
class TestAutoExec : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // The file under test always sits directly in the temporary folder.
    QString path() const { return dir_->filePath(QStringLiteral("autoexec.cfg")); }

private slots:
    // Qt Test calls this before every test function and every data row, so no row sees a file left
    // behind by another row.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // Open to nobody, for the permission cases.
        QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0777), 0);
    }
    // Some badFile rows set the folder to 0555. Its mode is set back first, because QTemporaryDir
    // can only delete the entries of a writable folder.
    void cleanup()
    {
        ::chmod(QFile::encodeName(dir_->path()).constData(), 0777);
        dir_.reset();
    }

    // The names are turned into exec lines: quoted where the name has a space, a non-ASCII letter
    // or "//", with ".cfg" added, and followed by the program's marker comment.
    void lineFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << u"lunmar"_qs << own;
        // exec adds ".cfg" only to a name without a dot.
        QTest::newRow("a dot") << u"my.v2"_qs << QByteArray("exec my.v2.cfg // torvek");
        QTest::newRow("a space, quoted")
            << u"my cfg"_qs << QByteArray("exec \"my cfg.cfg\" // torvek");
        QTest::newRow("Cyrillic, quoted, in the bytes of the file name")
            << u"мой"_qs << QByteArray("exec \"\xD0\xBC\xD0\xBE\xD0\xB9.cfg\" // torvek");
        QTest::newRow("a comment in the name, quoted")
            << u"a//b"_qs << QByteArray("exec \"a//b.cfg\" // torvek");
    }
    // Only the pure line builder is tested here; nothing touches the file system.
    void lineFor()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, line);
        QCOMPARE(AutoExec::lineFor(name), line);
    }

    // autoexec.cfg before a save of "lunmar" and after it, with the box ticked and unticked, byte
    // for byte.
    void update_data()
    {
        // before and after hold raw file bytes. The marker absent means that no file exists.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("load");
        QTest::addColumn<QByteArray>("after");

        // Two lines of the player's own, with CR LF endings, reused in most rows to show that they
        // are kept untouched and in order.
        const QByteArray playerLines = "bind x \"+attack\"\r\nseta sensitivity 5\r\n";
        // Each case makes two rows from one starting file: the expected bytes with the box ticked
        // and with it unticked.
        auto shape = [](const char *name, const QByteArray &before, const QByteArray &ticked,
                        const QByteArray &unticked) {
            QTest::addRow("%s, ticked", name) << before << true << ticked;
            QTest::addRow("%s, unticked", name) << before << false << unticked;
        };
        // Ticking creates the file with the line alone. Unticking leaves a missing file missing.
        shape("absent", absent, own + "\r\n", absent);
        shape("empty", "", own + "\r\n", "");
        shape("the player's lines only", playerLines, own + "\r\n" + playerLines, playerLines);
        shape("the program's line for another name", "exec other.cfg // torvek\r\n" + playerLines,
              own + "\r\n" + playerLines, playerLines);
        // A line already present for this name stays as it is. The test then also checks that the
        // file's inode did not change.
        shape("the program's line for this name", own + "\r\n" + playerLines,
              own + "\r\n" + playerLines, playerLines);
        // The program's line is moved to the top and renamed, whatever line it held before.
        shape("the program's line below the player's", playerLines + "exec other.cfg // torvek\r\n",
              own + "\r\n" + playerLines, playerLines);
        // Ticked, the file already matches. Unticked, an empty file remains: the file is emptied,
        // not deleted.
        shape("the program's line alone, without a line end", own, own, "");
        // The added line takes a CR LF while the player's unterminated last line stays
        // unterminated.
        shape("no last line end", "bind x y\r\nseta a 1", own + "\r\nbind x y\r\nseta a 1",
              "bind x y\r\nseta a 1");
        // The added line takes the file's own line end: "\n" here. In the mixed row that follows,
        // the first line ends in "\n", so the new line gets "\n" as well.
        shape("LF", "bind x y\nexec mine\n", own + "\nbind x y\nexec mine\n",
              "bind x y\nexec mine\n");
        shape("mixed line ends", "bind x y\nseta a 1\r\nexec b\rexec c\n",
              own + "\nbind x y\nseta a 1\r\nexec b\rexec c\n",
              "bind x y\nseta a 1\r\nexec b\rexec c\n");
        // "seta name Привет" in Windows-1251.
        const QByteArray cp1251 = "seta name \"\xCF\xF0\xE8\xE2\xE5\xF2\"\r\n";
        shape("Windows-1251", cp1251, own + "\r\n" + cp1251, cp1251);
        // The byte order mark stays ahead of the added line, so it still opens the file.
        shape("a byte order mark stays first",
              "\xEF\xBB\xBF"
              "bind x y\r\n",
              "\xEF\xBB\xBF" + own + "\r\nbind x y\r\n",
              "\xEF\xBB\xBF"
              "bind x y\r\n");
        // Lines of the player's own that run the config, or nearly look like the program's line,
        // are never the program's.
        const QByteArray lookalikes =
            "exec lunmar\r\nexec lunmar.cfg\r\n// torvek\r\n"
            " exec lunmar.cfg // torvek\r\nexec lunmar.cfg // torvek2\r\n";
        // None of these lines matches own exactly, because of a missing ".cfg", a missing marker,
        // a leading space or a longer marker. So all of them are kept and a new line is added.
        shape("the player's own lines that look alike", lookalikes, own + "\r\n" + lookalikes,
              lookalikes);
    }
    // The file is written only for rows where it exists. Its stat is taken before update so that
    // the inode can be compared afterwards.
    void update()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, load);
        QFETCH(QByteArray, after);

        if (before != absent)
            writeFile(path(), before);
        // Zero-filled, because stat fails when the file is absent and would otherwise leave the
        // struct unset.
        struct stat old = {};
        ::stat(QFile::encodeName(path()).constData(), &old);

        AutoExec::update(QFile::encodeName(dir_->path()), QStringLiteral("lunmar"), load);

        // A missing file is expected to read as the marker "<missing>" here.
        QCOMPARE(readFile(path()), after == absent ? QByteArray("<missing>") : after);
        // runsIn must follow the box for "lunmar" and must never report another name.
        QCOMPARE(AutoExec::runsIn(QFile::encodeName(dir_->path()), QStringLiteral("lunmar")), load);
        QCOMPARE(AutoExec::runsIn(QFile::encodeName(dir_->path()), QStringLiteral("other")), false);
        // Nothing beside it: no hidden file of the replacing is left.
        QCOMPARE(
            QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            after == absent ? QStringList() : QStringList{u"autoexec.cfg"_qs});
        // A file that stays as it was is not written at all.
        if (before == after && before != absent) {
            struct stat now = {};
            QCOMPARE(::stat(QFile::encodeName(path()).constData(), &now), 0);
            // A rewrite through a replacing file would produce a new inode, so an equal inode
            // shows that the file was not written.
            QCOMPARE(now.st_ino, old.st_ino);
        }
    }

    // The largest script the engine runs takes the line.
    void largestScriptTaken()
    {
        // The largest file the engine runs is commandBuffer - 1 = 131071 bytes. Taking off own's
        // 25 bytes and its CR LF leaves a 131044-byte script, and adding the line brings the file
        // back to exactly 131071.
        const QByteArray before = script(commandBuffer - 1 - (own.size() + 2));
        writeFile(path(), before);
        AutoExec::update(QFile::encodeName(dir_->path()), QStringLiteral("lunmar"), true);
        QCOMPARE(readFile(path()), own + "\r\n" + before);
    }

    // A file the engine would not run as a script, or that may not be replaced: an error saying
    // why, no wait, and the folder as it was.
    void badFile_data()
    {
        // Each setup runs with the temporary folder as the current folder, so the relative name
        // "autoexec.cfg" lands in it.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("load");
        // unprivileged rows run update under AsNobody, because root ignores permission bits.
        QTest::addColumn<bool>("unprivileged");
        QTest::addColumn<QString>("message"); // a part of it; "" for no error

        const char *const name = "autoexec.cfg";
        // A FIFO must be refused from its type alone: opening it for reading would wait for a
        // writer.
        QTest::newRow("a FIFO") << Setup([=] { QCOMPARE(::mkfifo(name, 0644), 0); }) << true
                                << false << u"не обычный файл"_qs;
        // Unticked with no regular file, there is no line to take out, so no error is expected.
        QTest::newRow("a FIFO, unticked: nothing to take out")
            << Setup([=] { QCOMPARE(::mkfifo(name, 0644), 0); }) << false << false << u""_qs;
        QTest::newRow("a folder") << Setup([=] { QCOMPARE(::mkdir(name, 0755), 0); }) << true
                                  << false << u"не обычный файл"_qs;
        // The link's target is checked, so a link to a device is refused just as a FIFO is.
        QTest::newRow("a device, through a link")
            << Setup([=] { QCOMPARE(::symlink("/dev/zero", name), 0); }) << true << false
            << u"не обычный файл"_qs;
        // script(commandBuffer) is 131072 bytes, one byte over the largest file the engine runs.
        QTest::newRow("over the engine's command buffer")
            << Setup([=] { writeFile(QString::fromLatin1(name), script(commandBuffer)); }) << true
            << false << u"больше 128 КБ"_qs;
        // commandBuffer - 27 = 131045 bytes. Adding the 27-byte line gives 131072, one byte over,
        // whereas largestScriptTaken stays one byte under.
        QTest::newRow("over the buffer once the line is added") << Setup([=] {
            writeFile(QString::fromLatin1(name), script(commandBuffer - (own.size() + 2)));
        }) << true << false << u"стал бы больше 128 КБ"_qs;
        QTest::newRow("a dangling link") << Setup([=] { QCOMPARE(::symlink("gone.cfg", name), 0); })
                                         << true << false << u"ссылка на файл, которого нет"_qs;
        // Two links that point at each other, so following them never reaches a file.
        QTest::newRow("a looping link") << Setup([=] {
            QCOMPARE(::symlink("loop.cfg", name), 0);
            QCOMPARE(::symlink(name, "loop.cfg"), 0);
        }) << true << false << u"по кругу"_qs;
        QTest::newRow("NUL bytes") << Setup([=] {
            // The explicit length of 12 keeps the NUL and the "z" after it; a plain literal would
            // stop at the NUL.
            writeFile(QString::fromLatin1(name), QByteArray("bind x y\r\n\0z", 12));
        }) << true << false << u"нулевые байты"_qs;
        QTest::newRow("read-only")
            << Setup([=] { writeFile(QString::fromLatin1(name), "bind x y\r\n", 0444); }) << true
            << true << u"только для чтения"_qs;
        // Unticking would have to remove the line, so a read-only file is an error here too.
        QTest::newRow("read-only, holding the program's line, unticked") << Setup([=] {
            writeFile(QString::fromLatin1(name), "exec other.cfg // torvek\r\nbind x y\r\n", 0444);
        }) << false << true << u"только для чтения"_qs;
        // The file itself may be written (0666), so the error can only come from the folder being
        // read-only.
        QTest::newRow("no write permission on the folder") << Setup([=] {
            writeFile(QString::fromLatin1(name), "bind x y\r\n", 0666);
            QCOMPARE(::chmod(".", 0555), 0);
        }) << true << true << u"нет прав на запись"_qs;
        QTest::newRow("no write permission on the folder, no file yet")
            << Setup([=] { QCOMPARE(::chmod(".", 0555), 0); }) << true << true
            << u"нет прав на запись"_qs;
    }
    // The current folder is switched only while setup runs and restored before update, which gets
    // the absolute folder path.
    void badFile()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, load);
        QFETCH(bool, unprivileged);
        QFETCH(QString, message);

        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_->path()));
        setup();
        QDir::setCurrent(previous);
        // The state is taken after setup so that only update's effect is compared.
        const QByteArray before = folderState(dir_->path());

        QString shown;
        {
            // The scope ends the switch to nobody before the checks, so folderState can read every
            // file as root again.
            AsNobody nobody(unprivileged);
            try {
                AutoExec::update(QFile::encodeName(dir_->path()), QStringLiteral("lunmar"), load);
            } catch (const AutoExecError &error) {
                shown = error.message();
            }
        }
        // Rows without a message require that nothing was thrown. Other rows require that the
        // thrown message contains the row's part.
        if (message.isEmpty())
            QCOMPARE(shown, QString());
        else
            QVERIFY2(shown.contains(message), qPrintable(shown));
        QCOMPARE(folderState(dir_->path()), before);
        // No row may leave a line that runs the config, not even the unticked ones.
        QVERIFY(!AutoExec::runsIn(QFile::encodeName(dir_->path()), QStringLiteral("lunmar")));
    }
};

QTEST_GUILESS_MAIN(TestAutoExec)
#include "tst_autoexec.moc"
