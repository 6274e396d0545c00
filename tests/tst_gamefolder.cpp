#include "files/GameFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The folder the save writes into at start-up, in temporary current, home and settings folders.
class TestGameFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir settings_;
    std::unique_ptr<QTemporaryDir> root_;

    QString path(const QString &relative) const { return root_->filePath(relative); }

    // "name" makes an empty file, "name/" a folder.
    void make(const QString &relative) const
    {
        if (relative.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(path(relative)));
            return;
        }
        QVERIFY(QDir().mkpath(QFileInfo(path(relative)).path()));
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void age(const QString &relative, int seconds) const
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                 QFileDevice::FileModificationTime));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settings_.isValid());
        // Read once, at the first use of the settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_.path()));
    }
    void init()
    {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        for (const char *folder : {"current/", "home/", "chosen/"})
            make(QString::fromLatin1(folder));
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
        QTest::addColumn<bool>("gone");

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
        QTest::newRow("names that only look like game files")
            << QStringList{u"current/pak0.pk3.bak"_qs, u"current/q3config.cfg~"_qs,
                           u"current/x.pk3/"_qs, u"current/.pk3"_qs}
            << u""_qs << -1 << -1 << u"current"_qs << false;
        QTest::newRow("the remembered folder wins over the engines")
            << QStringList() << u"chosen"_qs << 10 << 20 << u"chosen"_qs << false;
        QTest::newRow("a remembered folder that has gone")
            << QStringList() << u"gone"_qs << 10 << -1 << q3a << true;
        QTest::newRow("ioquake3") << QStringList() << u""_qs << 10 << -1 << q3a << false;
        QTest::newRow("OpenArena") << QStringList() << u""_qs << -1 << 10 << oa << false;
        QTest::newRow("both, ioquake3 newer")
            << QStringList() << u""_qs << 10 << 20 << q3a << false;
        QTest::newRow("both, OpenArena newer")
            << QStringList() << u""_qs << 20 << 10 << oa << false;
        QTest::newRow("an engine folder without q3config.cfg")
            << QStringList{q3a + u'/', q3a + QStringLiteral("/pak0.pk3")} << u""_qs << -1 << -1
            << u"current"_qs << false;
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
        bool rememberedGone = !gone;
        const QString found = GameFolder::find(path(QStringLiteral("current")),
                                               remembered.isEmpty() ? QString() : path(remembered),
                                               path(QStringLiteral("home")), &rememberedGone);
        QCOMPARE(found, path(expected));
        QCOMPARE(rememberedGone, gone);
    }

    // The one setting lasts between runs; at start-up a folder that has gone is dropped.
    void rememberedBetweenRuns()
    {
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path(QStringLiteral("current"))));
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));

        GameFolder::remember(path(QStringLiteral("chosen")));
        QCOMPARE(GameFolder::remembered(), path(QStringLiteral("chosen")));
        QCOMPARE(GameFolder::atStartUp(), path(QStringLiteral("chosen")));
        QCOMPARE(GameFolder::remembered(), path(QStringLiteral("chosen")));

        QVERIFY(QDir(path(QStringLiteral("chosen"))).removeRecursively());
        QCOMPARE(GameFolder::atStartUp(), path(QStringLiteral("current")));
        QCOMPARE(GameFolder::remembered(), QString());
        QVERIFY(QDir::setCurrent(current));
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
        QTest::newRow("mods beside it, by name, only those that hold a game")
            << QStringList{u".q3a/baseq3/"_qs,           u".q3a/osp/zz.pk3"_qs,
                           u".q3a/cpma/q3config.cfg"_qs, u".q3a/empty/"_qs,
                           u".q3a/notes/readme.txt"_qs,  u".q3a/folders/x.pk3/"_qs,
                           u".q3a/.hidden/a.pk3"_qs,     u".q3a/a.pk3"_qs}
            << u""_qs << QStringList{u".q3a/baseq3"_qs, u".q3a/cpma"_qs, u".q3a/osp"_qs};
        QTest::newRow("a mod without baseq3")
            << QStringList{u".q3a/osp/z.pk3"_qs} << u""_qs << QStringList{u".q3a/osp"_qs};
        QTest::newRow("both engines, ioquake3 first")
            << QStringList{u".openarena/baseoa/"_qs, u".openarena/missionpack/q3config.cfg"_qs,
                           u".q3a/baseq3/"_qs}
            << u""_qs
            << QStringList{u".q3a/baseq3"_qs, u".openarena/baseoa"_qs,
                           u".openarena/missionpack"_qs};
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
        QStringList wanted;
        for (const QString &folder : expected)
            wanted << path(QStringLiteral("home/") + folder);
        QCOMPARE(GameFolder::found(path(QStringLiteral("home")),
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
        QCOMPARE(GameFolder::found(path(QStringLiteral("home")), QString()),
                 QStringList({path(QStringLiteral("home/.q3a/baseq3")),
                              path(QStringLiteral("home/.q3a/defrag"))}));
    }

    void shown_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("home") << u"/home/a"_qs << u"/home/a"_qs << u"~"_qs;
        QTest::newRow("below home")
            << u"/home/a/.q3a/baseq3"_qs << u"/home/a"_qs << u"~/.q3a/baseq3"_qs;
        QTest::newRow("a name that starts like home")
            << u"/home/ab/x"_qs << u"/home/a"_qs << u"/home/ab/x"_qs;
        QTest::newRow("elsewhere") << u"/usr/games"_qs << u"/home/a"_qs << u"/usr/games"_qs;
        QTest::newRow("home at the root") << u"/srv/q3"_qs << u"/"_qs << u"/srv/q3"_qs;
    }
    void shown()
    {
        QFETCH(QString, folder);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(GameFolder::shown(folder, home), expected);
    }
};

QTEST_GUILESS_MAIN(TestGameFolder)
#include "tst_gamefolder.moc"
