/*
 * Checks how GameFolder chooses the folder a save writes into. find ranks the current folder, a
 * remembered folder and the engine folders under home. found lists the folders offered for
 * choosing, and shown writes a path with home as ~. remember, remembered, atStartUp and forget
 * keep a single setting. Each test function and data row gets a fresh temporary root holding
 * current/, home/ and chosen/, built with make and dated with age. Paths cross the GameFolder
 * calls as raw bytes, so the helpers convert with QFile's file-name encoding.
 */
#include "DefaultFields.h"
#include "files/GameFolder.h"
#include "format/ConfigReader.h"
#include "format/SaveCommand.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

// The folder the save writes into at start-up, in temporary current, home and settings folders.
class TestGameFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir settings_;
    // Held by pointer so that init can put a new, empty temporary folder in its place for every
    // test and data row; resetting the pointer deletes the old one together with its contents.
    std::unique_ptr<QTemporaryDir> root_;

    QString path(const QString &relative) const { return root_->filePath(relative); }
    // The same path as file-name bytes, the form GameFolder takes and returns, so comparisons are
    // byte for byte rather than text.
    QByteArray bytes(const QString &relative) const { return QFile::encodeName(path(relative)); }
    // The folders to choose from, as text.
    static QStringList foundIn(const QString &home, const QString &remembered)
    {
        QStringList folders;
        // Converts found's byte paths back into strings so they can be compared with QStringList
        // expectations built by path().
        for (const QByteArray &folder :
             GameFolder::found(QFile::encodeName(home), QFile::encodeName(remembered)))
            folders << QFile::decodeName(folder);
        return folders;
    }

    // "name" makes an empty file, "name/" a folder.
    void make(const QString &relative) const
    {
        // A trailing slash selects the folder branch, and mkpath makes any missing parents too. A
        // QVERIFY inside this void helper only returns from the helper, so the calling test
        // records the failure but carries on.
        if (relative.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(path(relative)));
            return;
        }
        // The parents come first because opening the file does not create folders; opening
        // WriteOnly leaves an empty file, closed when file goes out of scope.
        QVERIFY(QDir().mkpath(QFileInfo(path(relative)).path()));
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Back-dates the modification time by the given number of seconds from now, so a larger number
    // is an older file; with ages 10 and 20, the file aged 10 is the newer one.
    void age(const QString &relative, int seconds) const
    {
        QFile file(path(relative));
        // setFileTime needs an open file; ReadWrite opens it without emptying it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                 QFileDevice::FileModificationTime));
    }

private slots:
    // Runs once, before any test. It points XDG_CONFIG_HOME at settings_, so a setting stored in
    // the usual user configuration place lands in the temporary folder.
    void initTestCase()
    {
        QVERIFY(settings_.isValid());
        // Read once, at the first use of the settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_.path()));
    }
    void init()
    {
        // Each data row of find and found starts from only current/, home/ and chosen/.
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        for (const char *folder : {"current/", "home/", "chosen/"})
            make(QString::fromLatin1(folder));
        // Clears any remembered folder, so rows with an empty remembered column really have none.
        GameFolder::forget();
    }
    void cleanup() { GameFolder::forget(); }

    // Files below the root ("current/", "home/"), the remembered folder ("" for none, "gone" for
    // one that no longer exists), and ages in seconds of the engines' q3config.cfg files.
    void find_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("q3aAge");
        QTest::addColumn<int>("openArenaAge");
        QTest::addColumn<QString>("expected");
        // gone is the value find is expected to write through its last argument: true only when a
        // remembered folder was given and no longer exists.
        QTest::addColumn<bool>("gone");

        // Expected answers for the rows decided by the engine configs alone, as paths below the
        // root.
        const QString q3a = QStringLiteral("home/.q3a/baseq3");
        const QString oa = QStringLiteral("home/.openarena/baseoa");
        // -1: no q3config.cfg in that engine's folder.
        QTest::newRow("nothing: the current folder")
            << QStringList() << u""_qs << -1 << -1 << u"current"_qs << false;
        QTest::newRow("a pk3 in the current folder wins over all")
            << QStringList{u"current/pak0.pk3"_qs} << u"chosen"_qs << 10 << 20 << u"current"_qs
            << false;
        QTest::newRow("a q3config.cfg in the current folder")
            << QStringList{u"current/q3config.cfg"_qs} << u""_qs << 10 << -1 << u"current"_qs
            << false;
        QTest::newRow("a pk3 in capitals")
            << QStringList{u"current/PAK0.PK3"_qs} << u""_qs << 10 << -1 << u"current"_qs << false;
        // Each name misses the match in one way: text after .pk3, a trailing ~, a folder named
        // x.pk3, and a file that is only the extension. With all four present, the current folder
        // is still chosen.
        QTest::newRow("names that only look like game files")
            << QStringList{u"current/pak0.pk3.bak"_qs, u"current/q3config.cfg~"_qs,
                           u"current/x.pk3/"_qs, u"current/.pk3"_qs}
            << u""_qs << -1 << -1 << u"current"_qs << false;
        QTest::newRow("the remembered folder wins over the engines")
            << QStringList() << u"chosen"_qs << 10 << 20 << u"chosen"_qs << false;
        // Nothing named gone is ever made, so find passes over it to the .q3a config and flags it
        // as gone.
        QTest::newRow("a remembered folder that has gone")
            << QStringList() << u"gone"_qs << 10 << -1 << q3a << true;
        QTest::newRow("ioquake3") << QStringList() << u""_qs << 10 << -1 << q3a << false;
        QTest::newRow("OpenArena") << QStringList() << u""_qs << -1 << 10 << oa << false;
        QTest::newRow("both, ioquake3 newer")
            << QStringList() << u""_qs << 10 << 20 << q3a << false;
        QTest::newRow("both, OpenArena newer")
            << QStringList() << u""_qs << 20 << 10 << oa << false;
        // A folder and a pk3 inside baseq3 are not enough: without a q3config.cfg file the engine
        // folder is not chosen.
        QTest::newRow("an engine folder without q3config.cfg")
            << QStringList{q3a + u'/', q3a + QStringLiteral("/pak0.pk3")} << u""_qs << -1 << -1
            << u"current"_qs << false;
        // The trailing slash makes q3config.cfg a folder, which does not count as a config.
        QTest::newRow("a q3config.cfg that is a folder")
            << QStringList{q3a + QStringLiteral("/q3config.cfg/")} << u""_qs << -1 << -1
            << u"current"_qs << false;
    }
    void find()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, remembered);
        QFETCH(int, q3aAge);
        QFETCH(int, openArenaAge);
        QFETCH(QString, expected);
        QFETCH(bool, gone);

        // The configs are made after the listed files, so rows that list engine folders keep them.
        // A negative age leaves that engine with no config.
        for (const QString &file : files)
            make(file);
        const std::pair<const char *, int> configs[] = {
            {"home/.q3a/baseq3/q3config.cfg", q3aAge},
            {"home/.openarena/baseoa/q3config.cfg", openArenaAge}};
        for (const auto &[config, seconds] : configs) {
            if (seconds < 0)
                continue;
            make(QString::fromLatin1(config));
            age(QString::fromLatin1(config), seconds);
        }
        // Starts as the opposite of the expected value, so the check below passes only if find
        // writes the flag.
        bool rememberedGone = !gone;
        // An empty remembered column passes a null QByteArray, meaning no remembered folder. Any
        // other name is resolved below the root, so gone names a path that was never created.
        const QByteArray found =
            GameFolder::find(bytes(QStringLiteral("current")),
                             remembered.isEmpty() ? QByteArray() : bytes(remembered),
                             bytes(QStringLiteral("home")), &rememberedGone);
        QCOMPARE(found, bytes(expected));
        QCOMPARE(rememberedGone, gone);
    }

    // The one setting lasts between runs; at start-up a folder that has gone is dropped.
    void rememberedBetweenRuns()
    {
        // atStartUp takes no arguments, so the process's current folder and HOME are pointed into
        // the test tree; the old current folder is restored at the end.
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path(QStringLiteral("current"))));
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));

        GameFolder::remember(bytes(QStringLiteral("chosen")));
        QCOMPARE(GameFolder::remembered(), bytes(QStringLiteral("chosen")));
        // Asking at start-up while chosen exists returns it and leaves the setting as it was.
        QCOMPARE(GameFolder::atStartUp(), bytes(QStringLiteral("chosen")));
        QCOMPARE(GameFolder::remembered(), bytes(QStringLiteral("chosen")));

        // Once chosen is deleted, atStartUp falls back to current, since home has no engine config
        // here. It also drops the setting, so remembered becomes empty.
        QVERIFY(QDir(path(QStringLiteral("chosen"))).removeRecursively());
        QCOMPARE(GameFolder::atStartUp(), bytes(QStringLiteral("current")));
        QCOMPARE(GameFolder::remembered(), QByteArray());
        QVERIFY(QDir::setCurrent(current));
    }

    // A folder whose name is not UTF-8 has no text that names it: it stays bytes from the search
    // and the dialog's choice to the setting and the save.
    void folderNotInUtf8()
    {
        // The non-UTF-8 bytes are appended straight onto the encoded home path, so no QString
        // holds this name before it reaches the file system.
        const QByteArray game = bytes(QStringLiteral("home")) + "/game\xff\xe9";
        // POSIX mkdir and creat take the raw bytes; the empty q3config.cfg makes the folder one
        // that find accepts.
        QCOMPARE(::mkdir(game.constData(), 0755), 0);
        QCOMPARE(::close(::creat((game + "/q3config.cfg").constData(), 0644)), 0);
        QCOMPARE(GameFolder::find(game, QByteArray(), bytes(QStringLiteral("home"))), game);

        const QString current = QDir::currentPath();
        // chdir with the raw bytes; atStartUp must then report the current folder byte for byte.
        QCOMPARE(::chdir(game.constData()), 0);
        QCOMPARE(GameFolder::atStartUp(), game);
        QVERIFY(QDir::setCurrent(current));

        GameFolder::remember(game);
        QCOMPARE(GameFolder::remembered(), game);
        // pathOf must map the decoded text back to the original bytes, for the folder itself and
        // for a file inside it.
        QCOMPARE(GameFolder::pathOf(QFile::decodeName(game)), game);
        QCOMPARE(GameFolder::pathOf(QFile::decodeName(game + "/q3config.cfg")),
                 game + "/q3config.cfg");

        QString cfgName = QStringLiteral("мой");
        // A Cyrillic save name checks that the file names built from it are encoded and joined
        // onto the raw folder bytes. The stat and the read below expect the name with 1 appended,
        // and the plain name.
        saveConfigFiles(cfgName, DefaultFields(), game);
        struct stat st;
        QCOMPARE(
            ::stat((game + "/" + QFile::encodeName(QStringLiteral("мой1.cfg"))).constData(), &st),
            0);
        const ConfigReading reading =
            ConfigReader::readFile(game + '/' + QFile::encodeName(QStringLiteral("мой.cfg")), game);
        // Reading the save back with the same folder must leave no notes; any note is printed as
        // the failure message.
        QVERIFY2(reading.notes.isEmpty(), qPrintable(reading.notes.join(u'\n')));
    }

    // Files and folders below home/ (made as in find), the remembered folder below the root, and
    // the folders offered, below home/.
    void found_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no engine folder") << QStringList() << u""_qs << QStringList();
        QTest::newRow("baseq3, even empty")
            << QStringList{u".q3a/baseq3/"_qs} << u""_qs << QStringList{u".q3a/baseq3"_qs};
        // Besides baseq3, only children of .q3a that hold a pk3 or q3config.cfg file count. The
        // empty folder, the text-only folder, the folder named x.pk3, the hidden folder and the
        // pk3 lying directly in .q3a are all left out. The rest come in name order.
        QTest::newRow("mods beside it, by name, only those that hold a game")
            << QStringList{u".q3a/baseq3/"_qs,           u".q3a/osp/zz.pk3"_qs,
                           u".q3a/cpma/q3config.cfg"_qs, u".q3a/empty/"_qs,
                           u".q3a/notes/readme.txt"_qs,  u".q3a/folders/x.pk3/"_qs,
                           u".q3a/.hidden/a.pk3"_qs,     u".q3a/a.pk3"_qs}
            << u""_qs << QStringList{u".q3a/baseq3"_qs, u".q3a/cpma"_qs, u".q3a/osp"_qs};
        QTest::newRow("a mod without baseq3")
            << QStringList{u".q3a/osp/z.pk3"_qs} << u""_qs << QStringList{u".q3a/osp"_qs};
        // Engine order comes before name order: .q3a entries are listed ahead of .openarena ones,
        // even though .openarena sorts first by name.
        QTest::newRow("both engines, ioquake3 first")
            << QStringList{u".openarena/baseoa/"_qs, u".openarena/missionpack/q3config.cfg"_qs,
                           u".q3a/baseq3/"_qs}
            << u""_qs
            << QStringList{u".q3a/baseq3"_qs, u".openarena/baseoa"_qs,
                           u".openarena/missionpack"_qs};
        // remembered is relative to the root, hence the home/ prefix that the files column lacks.
        // It is added after the engine folders, only once, and not at all if it is gone.
        QTest::newRow("the remembered folder last")
            << QStringList{u".q3a/baseq3/"_qs, u"games/q3/"_qs} << u"home/games/q3"_qs
            << QStringList{u".q3a/baseq3"_qs, u"games/q3"_qs};
        QTest::newRow("the remembered folder once")
            << QStringList{u".q3a/baseq3/"_qs} << u"home/.q3a/baseq3"_qs
            << QStringList{u".q3a/baseq3"_qs};
        QTest::newRow("a remembered folder that has gone")
            << QStringList{u".q3a/baseq3/"_qs} << u"home/gone"_qs << QStringList{u".q3a/baseq3"_qs};
    }
    void found()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, remembered);
        QFETCH(QStringList, expected);

        for (const QString &file : files)
            make(QStringLiteral("home/") + file);
        // The expectations become absolute paths under home/, so the comparison checks order as
        // well as membership.
        QStringList wanted;
        for (const QString &folder : expected)
            wanted << path(QStringLiteral("home/") + folder);
        QCOMPARE(foundIn(path(QStringLiteral("home")),
                         remembered.isEmpty() ? QString() : path(remembered)),
                 wanted);
    }

    // A mod folder that is a link to one elsewhere is found as one beside the game.
    void foundThroughLink()
    {
        make(QStringLiteral("home/.q3a/baseq3/"));
        make(QStringLiteral("elsewhere/defrag/zz.pk3"));
        QVERIFY(QFile::link(path(QStringLiteral("elsewhere/defrag")),
                            path(QStringLiteral("home/.q3a/defrag"))));
        // The link is listed under its own name below .q3a, not under its target's path, and the
        // pk3 behind it makes it count.
        QCOMPARE(foundIn(path(QStringLiteral("home")), QString()),
                 QStringList({path(QStringLiteral("home/.q3a/baseq3")),
                              path(QStringLiteral("home/.q3a/defrag"))}));
    }

    void shown_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home") << QByteArray("/home/a") << QByteArray("/home/a") << u"~"_qs;
        QTest::newRow("below home")
            << QByteArray("/home/a/.q3a/baseq3") << QByteArray("/home/a") << u"~/.q3a/baseq3"_qs;
        // Home must match a whole path component: /home/ab/x shares the prefix /home/a but is not
        // below it.
        QTest::newRow("a name that starts like home")
            << QByteArray("/home/ab/x") << QByteArray("/home/a") << u"/home/ab/x"_qs;
        QTest::newRow("elsewhere")
            << QByteArray("/usr/games") << QByteArray("/home/a") << u"/usr/games"_qs;
        // With home at /, every absolute path would start with it; the expected result is the path
        // unchanged, with no ~.
        QTest::newRow("home at the root")
            << QByteArray("/srv/q3") << QByteArray("/") << u"/srv/q3"_qs;
    }
    void shown()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, home);
        QFETCH(QString, expected);
        QCOMPARE(GameFolder::shown(folder, home), expected);
    }
};

// QTEST_GUILESS_MAIN builds a main function on QCoreApplication, so no display is needed; the moc
// include is required because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGameFolder)
#include "tst_gamefolder.moc"
