#include "DefaultFields.h"
#include "EngineNames.h"
#include "WrittenFiles.h"
#include "engine/EngineKeys.h"
#include "files/ByteSink.h"
#include "format/ConfigReader.h"
#include "format/Layout.h"
#include "format/Presets.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a reading gives one control: its text, "on" or "off" for a check box or radio button;
// a null string where the file does not fill it, and an empty one for an empty text.
QString valueOf(const ConfigReading &reading, const QString &name)
{
    for (const ConfigReading::Text &text : reading.texts) {
        if (text.field == name)
            return text.text.isNull() ? QStringLiteral("") : text.text;
    }
    for (const ConfigReading::Check &check : reading.checks) {
        if (check.control == name)
            return check.on ? QStringLiteral("on") : QStringLiteral("off");
    }
    return QString();
}

ConfigReader::FindFile noFiles()
{
    return [](const QString &) -> QByteArray {
        throw ConfigReadError(QStringLiteral("файла нет рядом"));
    };
}

ConfigReading readScript(const QByteArray &script)
{
    return ConfigReader::read(script, noFiles());
}

// Puts a reading into the fields as the window does, without its number fields' limits.
void apply(const ConfigReading &reading, DefaultFields &fields)
{
    for (const ConfigReading::Text &text : reading.texts)
        fields.setText(text.field, text.text);
    for (const ConfigReading::Check &check : reading.checks) {
        if (check.control.startsWith(u"rb"))
            fields.choose(check.control);
        else
            fields.setChecked(check.control, check.on);
    }
}

QString randomText(QRandomGenerator &random)
{
    // ASCII without the double quote, and Cyrillic letters (Ё and ё aside: their bytes could
    // make a file valid UTF-8).
    QString text;
    const int length = random.bounded(0, 12);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(4) == 0) {
            text += QChar(0x410 + random.bounded(64));
        } else {
            char c;
            do
                c = char(random.bounded(32, 127));
            while (c == '"');
            text += QLatin1Char(c);
        }
    }
    return text;
}

} // namespace

class TestConfigReader : public QObject
{
    Q_OBJECT

private slots:
    void scriptFillsFields_data();
    void scriptFillsFields();
    void notes_data();
    void notes();
    void presets_data();
    void presets();
    void badFiles_data();
    void badFiles();
    void execReadsTheSettingsBeside();
    void ownPairIsRecognised();
    void roundTrip();
};

void TestConfigReader::scriptFillsFields_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QString none;
    QTest::newRow("bind") << QByteArray("bind x \"weapon 1\"") << "edG"
                          << "x";
    QTest::newRow("command and action without case") << QByteArray("BIND X \"WEAPON 1\"") << "edG"
                                                     << "X";
    QTest::newRow("unquoted command") << QByteArray("bind x weapon 1") << "edG"
                                      << "x";
    QTest::newRow("; between commands")
        << QByteArray("bind x \"weapon 1\"; bind y \"weapon 2\"") << "edMG"
        << "y";
    QTest::newRow("; inside quotes is no break")
        << QByteArray("bind x \"weapon 1;echo\"") << "edG" << none;
    QTest::newRow("// comment line") << QByteArray("// bind x \"weapon 1\"") << "edG" << none;
    QTest::newRow("// after the command") << QByteArray("bind x \"weapon 1\" // x") << "edG"
                                          << "x";
    QTest::newRow("// inside quotes is text") << QByteArray("seta model \"a//b\"") << "edModel"
                                              << "a//b";
    QTest::newRow("/* */ across lines")
        << QByteArray("/* bind x \"weapon 1\"\nbind y \"weapon 1\" */bind z \"weapon 1\"") << "edG"
        << "z";
    // The command buffer ends the line at the comment's end, dropping the slash.
    QTest::newRow("/* */ inside a line ends it")
        << QByteArray("bind /* c */ x \"weapon 1\"") << "edG" << none;
    QTest::newRow("/* */ after a value is no part of it")
        << QByteArray("seta cg_fov 90 /* wide */") << "edFov"
        << "90";
    QTest::newRow("CR LF") << QByteArray("bind x \"weapon 1\"\r\nbind y \"weapon 2\"\r\n") << "edMG"
                           << "y";
    QTest::newRow("LF") << QByteArray("bind x \"weapon 1\"\nbind y \"weapon 2\"\n") << "edMG"
                        << "y";
    QTest::newRow("tabs") << QByteArray("\tbind\tx\t\"weapon 1\"") << "edG"
                          << "x";
    QTest::newRow("several keys: the first")
        << QByteArray("bind x \"weapon 1\"\nbind y \"weapon 1\"") << "edG"
        << "x";
    QTest::newRow("a key bound again leaves its action")
        << QByteArray("bind x \"weapon 1\"\nbind X \"weapon 2\"") << "edG" << none;
    QTest::newRow("a key bound again takes the new one")
        << QByteArray("bind x \"weapon 1\"\nbind X \"weapon 2\"") << "edMG"
        << "X";
    QTest::newRow("unbindall") << QByteArray("bind x \"weapon 1\"\nunbindall") << "edG" << none;
    QTest::newRow("unbind") << QByteArray("bind x \"weapon 1\"\nunbind X") << "edG" << none;
    QTest::newRow("key name the game does not know")
        << QByteArray("bind VK_INS \"weapon 1\"") << "edG"
        << "VK_INS";
    QTest::newRow("a known key wins over an unknown name")
        << QByteArray("bind VK_INS \"weapon 1\"\nbind F3 \"weapon 1\"") << "edG"
        << "F3";
    QTest::newRow("unterminated quote runs to the line end")
        << QByteArray("bind x \"weapon 1") << "edG"
        << "x";
    QTest::newRow("unterminated quote ends with its line")
        << QByteArray("seta name \"abc\nbind x \"weapon 1\"") << "edG"
        << "x";
    QTest::newRow("seta") << QByteArray("seta name \"^1Me\"") << "edNick"
                          << "^1Me";
    QTest::newRow("set") << QByteArray("set sex female") << "edSex"
                         << "female";
    QTest::newRow("sets") << QByteArray("sets model sarge") << "edModel"
                          << "sarge";
    QTest::newRow("variable without case") << QByteArray("SETA CG_FOV 90") << "edFov"
                                           << "90";
    QTest::newRow("unquoted value of two words")
        << QByteArray("seta model doom   blue") << "edModel"
        << "doom blue";
    QTest::newRow("variable as the command") << QByteArray("sensitivity 5") << "seSens"
                                             << "5";
    QTest::newRow("empty value") << QByteArray("seta sex \"\"") << "edSex"
                                 << "";
    QTest::newRow("set without a value sets nothing") << QByteArray("seta sex") << "edSex" << none;
    QTest::newRow("bad number is taken as text") << QByteArray("seta cg_fov abc") << "edFov"
                                                 << "abc";
    QTest::newRow("the last value wins") << QByteArray("seta cg_fov 90\nseta cg_fov 100") << "edFov"
                                         << "100";
    QTest::newRow("check box on") << QByteArray("seta cg_drawgun 1") << "cbGun"
                                  << "on";
    QTest::newRow("check box off") << QByteArray("seta cg_draw2d \"0\"") << "cbDraw2d"
                                   << "off";
    QTest::newRow("check box fed twice") << QByteArray("seta com_blood 0") << "cbGibs"
                                         << "off";
    QTest::newRow("check box other than 0 and 1")
        << QByteArray("seta cg_drawgun 2") << "cbGun" << none;
    QTest::newRow("letters beyond ASCII split an unquoted word")
        << QByteArray("seta name \xcb\xf3\xed") << "edNick" << none;
    QTest::newRow("Windows-1251") << QByteArray("seta name \"\xcb\xf3\xed\"") << "edNick"
                                  << QStringLiteral("Лун");
    QTest::newRow("UTF-8") << QByteArray("seta name \"Лун\"") << "edNick" << QStringLiteral("Лун");
    QTest::newRow("NUL ends the file")
        << QByteArray("bind x \"weapon 1\"\0\nbind y \"weapon 2\"", 37) << "edMG" << none;
    QTest::newRow("before the NUL")
        << QByteArray("bind x \"weapon 1\"\0\nbind y \"weapon 2\"", 37) << "edG"
        << "x";
    QTest::newRow("a long line is cut as the game cuts it")
        << QByteArray("seta name \"" + QByteArray(1100, 'a') + "\"") << "edNick"
        << QString(1023 - 11, u'a');
    QTest::newRow("unknown commands fill nothing")
        << QByteArray("echo hi\nseta cl_maxpackets 125\nbind F1 \"vote yes\"") << "edG" << none;
    QTest::newRow("exec of a missing file") << QByteArray("exec other\nseta cg_fov 95") << "edFov"
                                            << "95";
}

void TestConfigReader::scriptFillsFields()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const QString value = valueOf(readScript(script), field);
    QCOMPARE(value.isNull(), expected.isNull());
    QCOMPARE(value, expected);
}

void TestConfigReader::notes_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("note"); // empty: no note at all

    QTest::newRow("several keys for one action")
        << QByteArray("bind x \"weapon 1\"\nbind MOUSE3 \"weapon 1\"")
        << "weapon 1: клавиши x, MOUSE3, взята первая";
    QTest::newRow("unknown key name")
        << QByteArray("bind \"MOUSE 1\" \"+attack\"") << "+attack: клавишу «MOUSE 1» игра не знает";
    QTest::newRow("commands that feed no field")
        << QByteArray("echo hi\nseta cl_maxpackets 125\nbind F1 \"vote yes\"\nvstr a\nwait\nx")
        << "Не относятся ни к одному полю: 6 (echo hi; cl_maxpackets 125; vstr a; wait; …)";
    QTest::newRow("fixed value of this program, changed")
        << QByteArray("seta rate 25000") << "Не относятся ни к одному полю: 1 (rate 25000)";
    QTest::newRow("fixed value of this program, kept") << QByteArray("seta rate 3000") << "";
    QTest::newRow("check box other than 0 and 1")
        << QByteArray("seta cg_drawgun 2") << "cg_drawgun «2»: не 0 и не 1, галочка не тронута";
    QTest::newRow("NUL byte") << QByteArray("a\nb\0c", 5)
                              << "Строка 2: нулевой байт; дальше файл не читается, как и в игре";
    QTest::newRow("long line") << QByteArray("\n" + QByteArray(2000, 'a'))
                               << "Строка 2 длиннее 1023 байт: игра её режет, прочитано так же";
    QTest::newRow("missing settings file")
        << QByteArray("exec lunmar1.cfg") << "exec lunmar1.cfg: файла нет рядом";
    QTest::newRow("exec adds .cfg")
        << QByteArray("exec other") << "exec other.cfg: файла нет рядом";
    QTest::newRow("unbindall and fed variables say nothing")
        << QByteArray("unbindall\nbind c \"weapon 1\"\nseta cg_fov 90") << "";
}

void TestConfigReader::notes()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, note);
    const QStringList notes = readScript(script).notes;
    if (note.isEmpty())
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join(u'\n')));
    else
        QVERIFY2(notes.contains(note), qPrintable(notes.join(u'\n')));
}

void TestConfigReader::presets_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("radio"); // the radio chosen; empty: none
    QTest::addColumn<bool>("noted");

    for (int preset = 0; preset < Presets::videoCount; ++preset) {
        QByteArray script;
        for (const Presets::VideoVariable &variable : Presets::videoVariables)
            script += QByteArray("seta ") + variable.name + " \"" + variable.values[size_t(preset)]
                      + "\"\n";
        QTest::addRow("whole table %d", preset)
            << script << QString::fromLatin1(Presets::video[size_t(preset)].radio) << false;
        if (preset == 2)
            QTest::addRow("table %d less one line", preset)
                << script.mid(script.indexOf('\n') + 1) << QString() << true;
    }
    QTest::newRow("one variable of a table") << QByteArray("seta r_picmip 1") << QString() << true;
    QTest::newRow("good sound") << QByteArray("seta s_khz 22\nseta s_loadas8bit 1") << "rbGoodSound"
                                << false;
    QTest::newRow("bad sound") << QByteArray("seta s_khz 11\nseta s_loadas8bit 0") << "rbBadSound"
                               << false;
    QTest::newRow("sound of no table")
        << QByteArray("seta s_khz 44\nseta s_loadas8bit 0") << QString() << true;
    QTest::newRow("no preset variable") << QByteArray("seta cg_fov 90") << QString() << false;
}

void TestConfigReader::presets()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, radio);
    QFETCH(bool, noted);
    const ConfigReading reading = readScript(script);
    QStringList chosen;
    for (const ConfigReading::Check &check : reading.checks)
        chosen << check.control;
    QCOMPARE(chosen, radio.isEmpty() ? QStringList() : QStringList{radio});
    QCOMPARE(reading.notes.size(), noted ? 1 : 0);
}

void TestConfigReader::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // part of the error's message; empty: read with notes

    QTest::newRow("missing") << "missing"
                             << "Не удалось прочитать файл";
    QTest::newRow("folder") << "folder"
                            << "не файл с конфигом";
    QTest::newRow("FIFO without a writer") << "fifo"
                                           << "не файл с конфигом";
    QTest::newRow("1 GB") << "huge"
                          << "больше 1024 КБ";
    QTest::newRow("just over the bound") << "over"
                                         << "больше 1024 КБ";
    QTest::newRow("just at the bound") << "at"
                                       << "";
    QTest::newRow("binary") << "binary"
                            << "";
    QTest::newRow("unreadable") << "unreadable"
                                << "Не удалось прочитать файл";
}

void TestConfigReader::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bad.cfg"));
    const QByteArray nativePath = QFile::encodeName(path);
    auto sized = [&](qint64 size) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    };
    if (kind == u"folder") {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("bad.cfg")));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(nativePath.constData(), 0600), 0);
    } else if (kind == u"huge") {
        sized(1024LL * 1024 * 1024);
    } else if (kind == u"over") {
        sized(ConfigReader::maxFileSize + 1);
    } else if (kind == u"at") {
        sized(ConfigReader::maxFileSize);
    } else if (kind == u"binary") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes(4096, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (char &c : bytes)
            c = char(random.bounded(256));
        file.write("seta cg_fov 99\n" + bytes);
    } else if (kind == u"unreadable") {
        sized(10);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        if (::geteuid() == 0) {
            QTest::qSkip("root reads any file", __FILE__, __LINE__);
            return;
        }
    }
    try {
        const ConfigReading reading = ConfigReader::readFile(path);
        QVERIFY2(error.isEmpty(), "no error");
        if (kind == u"binary") {
            QCOMPARE(valueOf(reading, QStringLiteral("edFov")), QStringLiteral("99"));
            QVERIFY(!reading.notes.isEmpty());
        }
    } catch (const ConfigReadError &thrown) {
        QVERIFY2(!error.isEmpty() && thrown.message().contains(error),
                 qPrintable(thrown.message()));
        QVERIFY(thrown.message().contains(path));
    }
}

void TestConfigReader::execReadsTheSettingsBeside()
{
    QTemporaryDir folder;
    DefaultFields fields;
    fields.setText(QStringLiteral("edFov"), QStringLiteral("95"));
    fields.setText(QStringLiteral("edG"), QStringLiteral("F2"));
    QString cfgName = QStringLiteral("mine");
    const QByteArray binds = bindList(fields, cfgName);
    QFile bindFile(folder.filePath(QStringLiteral("mine.cfg")));
    QVERIFY(bindFile.open(QIODevice::WriteOnly));
    bindFile.write(binds);
    bindFile.close();

    ConfigReading reading = ConfigReader::readFile(bindFile.fileName());
    QCOMPARE(valueOf(reading, QStringLiteral("edG")), QStringLiteral("F2"));
    QVERIFY(valueOf(reading, QStringLiteral("edFov")).isNull());
    QCOMPARE(reading.notes, QStringList{QStringLiteral("exec mine1.cfg: файла нет рядом")});

    QFile settingsFile(folder.filePath(QStringLiteral("mine1.cfg")));
    QVERIFY(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write(settings(fields));
    settingsFile.close();
    reading = ConfigReader::readFile(bindFile.fileName());
    QCOMPARE(valueOf(reading, QStringLiteral("edFov")), QStringLiteral("95"));
    QCOMPARE(reading.notes, QStringList());
    QCOMPARE(reading.filledCount(), 24 + 15 + 16 + 2);
    QVERIFY(!reading.settingsFile);
    QVERIFY(ConfigReader::readFile(settingsFile.fileName()).settingsFile);

    // The game's file system reaches no absolute path, though the file is there.
    QFile absolute(folder.filePath(QStringLiteral("absolute.cfg")));
    QVERIFY(absolute.open(QIODevice::WriteOnly));
    absolute.write("exec " + QFile::encodeName(settingsFile.fileName()));
    absolute.close();
    reading = ConfigReader::readFile(absolute.fileName());
    QVERIFY(valueOf(reading, QStringLiteral("edFov")).isNull());
    QCOMPARE(reading.notes.size(), 1);
    QVERIFY2(reading.notes[0].endsWith(QStringLiteral("такой путь игра не откроет")),
             qPrintable(reading.notes[0]));
}

void TestConfigReader::ownPairIsRecognised()
{
    // The header box gives the player name even where the seta line could not.
    DefaultFields fields;
    const QString name = QStringLiteral("a \"quoted\" name");
    fields.setText(QStringLiteral("edNick"), name);
    const ConfigReading reading = readScript(bindList(fields, QStringLiteral("x")));
    QCOMPARE(valueOf(reading, QStringLiteral("edNick")), name);
    QVERIFY(!reading.settingsFile);
}

void TestConfigReader::roundTrip()
{
    QRandomGenerator random(2026);
    QStringList names = engineTableNames();
    for (char c = 33; c < 127; ++c) {
        if (c != '"' && c != ';')
            names << QString(QLatin1Char(c));
    }
    const std::vector<BindAction> actions = bindActions();
    const char *const texts[] = {"edNick",     "edSex", "edModel", "edColor", "edSide",
                                 "edForwardd", "edYaw", "edPitch", "seSens",  "edBrass",
                                 "edCross",    "edFov", "edRail",  "edView",  "edZoomFov"};
    const char *const boxes[] = {"cbFilter",   "cbAutoswitch",  "cbDraw2d",      "cbDraw3dicons",
                                 "cbDrawammo", "cbDrawatacker", "cbDrawcross",   "cbFps",
                                 "cbGun",      "cbTimer",       "cbForce",       "cbGibs",
                                 "cbMarks",    "cbShadows",     "cgSimpleitems", "cbRun"};
    for (int round = 0; round < 200; ++round) {
        DefaultFields fields;
        // One key, one action: a key bound twice keeps only its last action in the game.
        std::set<int> used;
        for (const BindAction &action : actions) {
            QString name;
            do {
                name = names[random.bounded(int(names.size()))];
                if (random.bounded(2))
                    name = name.toLower();
            } while (!used.insert(EngineKeys::keyOf(name)).second);
            fields.setText(QString::fromLatin1(action.field), name);
        }
        for (const char *field : texts)
            fields.setText(QString::fromLatin1(field), randomText(random));
        for (const char *box : boxes)
            fields.setChecked(QString::fromLatin1(box), random.bounded(2));
        fields.choose(QString::fromLatin1(Presets::video[size_t(random.bounded(4))].radio));
        fields.choose(random.bounded(2) ? QStringLiteral("rbGoodSound")
                                        : QStringLiteral("rbBadSound"));

        const QByteArray binds = bindList(fields, QStringLiteral("pair"));
        const QByteArray settingsBytes = settings(fields);
        const ConfigReading reading = ConfigReader::read(binds, [&](const QString &name) {
            if (name != u"pair1.cfg")
                throw ConfigReadError(name);
            return settingsBytes;
        });
        DefaultFields opened;
        apply(reading, opened);
        QVERIFY2(reading.notes.isEmpty(), qPrintable(reading.notes.join(u'\n')));
        const QByteArray bindsAgain = bindList(opened, QStringLiteral("pair"));
        const QByteArray settingsAgain = settings(opened);
        if (bindsAgain != binds || settingsAgain != settingsBytes) {
            const QList<QByteArray> a = (binds + settingsBytes).split('\n');
            const QList<QByteArray> b = (bindsAgain + settingsAgain).split('\n');
            for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
                if (a[i] != b[i])
                    qWarning("round %d line %lld: %s // read back: %s", round, i + 1,
                             a[i].toPercentEncoding(" \"/*").constData(),
                             b[i].toPercentEncoding(" \"/*").constData());
            }
            QFAIL("not the same bytes");
        }
    }
}

QTEST_GUILESS_MAIN(TestConfigReader)
#include "tst_configreader.moc"
