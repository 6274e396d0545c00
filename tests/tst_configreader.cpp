/*
 * Tests ConfigReader, which reads a game config script the way the engine runs it and reports
 * which of the window's controls it fills, with notes on what it could not use. Most rows pass a
 * script to ConfigReader::read together with a finder for exec'd files, and look at one control
 * through valueOf; the readFile rows go through real files in a temporary folder. The pair tests
 * save a bind list and its settings file with bindList, settings or saveConfigFiles, read them
 * back, apply the reading to fresh DefaultFields, and require the same bytes when saved again.
 * roundTrip repeats this for 200 seeded random sets of fields.
 */
#include "DefaultFields.h"
#include "EngineNames.h"
#include "WrittenFiles.h"
#include "engine/EngineKeys.h"
#include "engine/EngineScript.h"
#include "files/ByteSink.h"
#include "format/ConfigReader.h"
#include "format/Layout.h"
#include "format/Presets.h"
#include "format/SaveCommand.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>
#include <optional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a reading gives one control: its text, "on" or "off" for a check box or radio button;
// a null string where the file does not fill it, and an empty one for an empty text.
QString valueOf(const ConfigReading &reading, const QString &name)
{
    // Texts are searched first, then checks. A name found in neither gives a null string, which
    // the tests use for "not filled".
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

// Every exec looks up its file through this finder and fails with the same message, so a script's
// exec lines turn into notes such as "exec lunmar1.cfg: " followed by that message.
ConfigReader::FindFile noFiles()
{
    return [](const QByteArray &) -> QByteArray {
        throw ConfigReadError(QStringLiteral("файла нет"));
    };
}

// Reads a file that lies in the game folder.
ConfigReading readIn(const QString &path, const QTemporaryDir &gameFolder)
{
    // The game folder is passed along because exec paths are resolved against it and not against
    // the folder of the opened file.
    return ConfigReader::readFile(QFile::encodeName(path), QFile::encodeName(gameFolder.path()));
}

ConfigReading readScript(const QByteArray &script)
{
    // No file can be exec'd from a script read this way.
    return ConfigReader::read(script, noFiles());
}

// Comment lines of this many bytes, for the size of a script.
QByteArray comments(qsizetype size)
{
    // Each comment line is 64 bytes (2 + 61 + 1), and the size is rounded down to a multiple of
    // 64. For example, comments(8 * 1024) gives 128 lines, exactly 8192 bytes.
    const QByteArray line = "//" + QByteArray(61, 'x') + '\n';
    return line.repeated(size / line.size());
}

// Puts a reading into the fields as the window does, without its number fields' limits.
void apply(const ConfigReading &reading, DefaultFields &fields)
{
    // Controls whose names start with "rb" are radio buttons: they are chosen and their on value
    // is ignored. Every other check sets a check box.
    for (const ConfigReading::Text &text : reading.texts)
        fields.setText(text.field, text.text);
    for (const ConfigReading::Check &check : reading.checks) {
        if (check.control.startsWith(u"rb"))
            fields.choose(check.control);
        else
            fields.setChecked(check.control, check.on);
    }
}

// Random text of 0 to 11 characters. About one character in four is Cyrillic: values 0 to 63 map
// to the 64 letters from U+0410, and 64 and 65 map to Ё and ё.
QString randomText(QRandomGenerator &random)
{
    // ASCII without the double quote, and the Cyrillic letters of Windows-1251.
    QString text;
    const int length = random.bounded(0, 12);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(4) == 0) {
            const int letter = random.bounded(66);
            text += letter == 64 ? QChar(u'Ё') : letter == 65 ? QChar(u'ё') : QChar(0x410 + letter);
        } else {
            // Printable ASCII from 32 to 126, drawn again whenever the double quote comes up.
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
    void fieldNotes_data();
    void fieldNotes();
    void presets_data();
    void presets();
    void badFiles_data();
    void badFiles();
    void execReadsTheSettingsBeside();
    void execAsTheEngine_data();
    void execAsTheEngine();
    void pairReopens_data();
    void pairReopens();
    void ownPairIsRecognised();
    void roundTrip();
};

// A null expected value means that the control must stay unfilled. An empty one means that it is
// filled with an empty text.
void TestConfigReader::scriptFillsFields_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // A null string, so QFETCH hands over a null value for the rows that expect no filling.
    const QString none;
    QTest::newRow("bind") << QByteArray("bind x \"weapon 1\"") << "edG"
                          << "x";
    QTest::newRow("command and action without case") << QByteArray("BIND X \"WEAPON 1\"") << "edG"
                                                     << "X";
    QTest::newRow("unquoted command") << QByteArray("bind x weapon 1") << "edG"
                                      << "x";
    // The second command after ";" runs too, so edMG receives y.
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
    // The block comment hides both lines it spans, so only z reaches edG.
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
    // With two keys for one action, the first key bound is the one kept.
    QTest::newRow("several keys: the first")
        << QByteArray("bind x \"weapon 1\"\nbind y \"weapon 1\"") << "edG"
        << "x";
    // Binding x again (matched without case, as X) takes the key away from its first action, which
    // leaves edG empty. The next row shows the new action taking X, spelled as it was bound last.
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
    // The engine takes a single byte for the key of that number; 0xff is the C library's EOF.
    QTest::newRow("a byte beyond ASCII is a key")
        << QByteArray("bind \"\xe9\" \"weapon 1\"\nbind F3 \"weapon 1\"") << "edG"
        << QStringLiteral("й");
    // With the 0xff bind ignored, F3 is the first key bound to the action.
    QTest::newRow("the byte 0xff is no key")
        << QByteArray("bind \"\xff\" \"weapon 1\"\nbind F3 \"weapon 1\"") << "edG"
        << "F3";
    QTest::newRow("unbind of a byte beyond ASCII")
        << QByteArray("bind \"\xc0\" \"weapon 1\"\nunbind \"\xc0\"") << "edG" << none;
    // An unknown key name bound first still gives way to a known key bound later.
    QTest::newRow("a known key wins over an unknown name")
        << QByteArray("bind VK_INS \"weapon 1\"\nbind F3 \"weapon 1\"") << "edG"
        << "F3";
    // An unclosed quote takes the rest of its line as the action, so the bind still works.
    QTest::newRow("unterminated quote runs to the line end")
        << QByteArray("bind x \"weapon 1") << "edG"
        << "x";
    // The unclosed quote of the name stops at the line end, and the bind on the next line is read
    // normally.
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
    // Several unquoted words are joined with a single space: "doom   blue" becomes "doom blue".
    QTest::newRow("unquoted value of two words")
        << QByteArray("seta model doom   blue") << "edModel"
        << "doom blue";
    QTest::newRow("variable as the command") << QByteArray("sensitivity 5") << "seSens"
                                             << "5";
    // "model" is also the engine's command, which takes its first argument only.
    QTest::newRow("model as the command") << QByteArray("model doom   blue") << "edModel"
                                          << "doom";
    // The empty first argument is what the model command takes, so it fills nothing.
    QTest::newRow("model as the command, empty")
        << QByteArray("model \"\" blue") << "edModel" << none;
    QTest::newRow("empty value") << QByteArray("seta sex \"\"") << "edSex"
                                 << "";
    // A set with no value leaves the field unfilled, unlike the empty quoted value in the row
    // above.
    QTest::newRow("set without a value sets nothing") << QByteArray("seta sex") << "edSex" << none;
    QTest::newRow("bad number is taken as text") << QByteArray("seta cg_fov abc") << "edFov"
                                                 << "abc";
    QTest::newRow("the last value wins") << QByteArray("seta cg_fov 90\nseta cg_fov 100") << "edFov"
                                         << "100";
    QTest::newRow("check box on") << QByteArray("seta cg_drawgun 1") << "cbGun"
                                  << "on";
    QTest::newRow("check box off") << QByteArray("seta cg_draw2d \"0\"") << "cbDraw2d"
                                   << "off";
    // Another variable also feeds cbGibs; com_blood 0 alone is enough to turn it off.
    QTest::newRow("check box fed twice") << QByteArray("seta com_blood 0") << "cbGibs"
                                         << "off";
    // Any value other than 0 and 1 leaves the box as it is; fieldNotes shows the note this
    // produces.
    QTest::newRow("check box other than 0 and 1")
        << QByteArray("seta cg_drawgun 2") << "cbGun" << none;
    // Without quotes, bytes above ASCII break the word, and the name stays unfilled.
    QTest::newRow("letters beyond ASCII split an unquoted word")
        << QByteArray("seta name \xcb\xf3\xed") << "edNick" << none;
    QTest::newRow("Windows-1251") << QByteArray("seta name \"\xcb\xf3\xed\"") << "edNick"
                                  << QStringLiteral("Лун");
    // Its last byte would open a letter in UTF-8: still one code page for the whole file.
    QTest::newRow("Windows-1251 ending in a UTF-8 lead byte")
        << QByteArray("seta name \"\xdf") << "edNick" << QStringLiteral("Я");
    // The explicit length keeps the bytes after the NUL. Reading stops at the NUL, so the second
    // bind never reaches edMG, while the next row shows edG still filled from before it.
    QTest::newRow("NUL ends the file")
        << QByteArray("bind x \"weapon 1\"\0\nbind y \"weapon 2\"", 37) << "edMG" << none;
    QTest::newRow("before the NUL")
        << QByteArray("bind x \"weapon 1\"\0\nbind y \"weapon 2\"", 37) << "edG"
        << "x";
    // The line is cut at 1023 bytes. "seta name \"" takes 11 of them, which leaves 1012 letters
    // and drops the closing quote.
    QTest::newRow("a long line is cut as the game cuts it")
        << QByteArray("seta name \"" + QByteArray(1100, 'a') + "\"") << "edNick"
        << QString(1023 - 11, u'a');
    QTest::newRow("unknown commands fill nothing")
        << QByteArray("echo hi\nseta cl_maxpackets 125\nbind F1 \"vote yes\"") << "edG" << none;
    // A failed exec does not stop the reading: the line after it still sets the field.
    QTest::newRow("exec of a missing file") << QByteArray("exec other\nseta cg_fov 95") << "edFov"
                                            << "95";
    // The filler after "//" is a comment, so only the size of the file decides whether the seta
    // line runs.
    const QByteArray fov = "seta cg_fov 95\n//";
    QTest::newRow("a file as large as the command buffer runs nothing")
        << fov + QByteArray(EngineScript::commandBuffer - fov.size(), 'x') << "edFov" << none;
    QTest::newRow("a file one byte smaller runs")
        << fov + QByteArray(EngineScript::commandBuffer - 1 - fov.size(), 'x') << "edFov"
        << "95";
}

// The null check comes first because QCOMPARE treats a null QString and an empty one as equal.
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

    // Six lines feed no field. The note gives the full count and names only some of them, ending
    // with an ellipsis.
    QTest::newRow("commands that feed no field")
        << QByteArray("echo hi\nseta cl_maxpackets 125\nbind F1 \"vote yes\"\nvstr a\nwait\nx")
        << "Не относятся ни к одному полю: 6 (echo hi; cl_maxpackets 125; vstr a; wait; …)";
    // rate is a value this program fixes: a different value is noted, and the value the program
    // writes (3000 in the next row) passes without a note.
    QTest::newRow("fixed value of this program, changed")
        << QByteArray("seta rate 25000") << "Не относятся ни к одному полю: 1 (rate 25000)";
    QTest::newRow("fixed value of this program, kept") << QByteArray("seta rate 3000") << "";
    QTest::newRow("NUL byte") << QByteArray("a\nb\0c", 5)
                              << "Строка 2: нулевой байт; дальше файл не читается, как и в игре";
    QTest::newRow("long line") << QByteArray("\n" + QByteArray(2000, 'a'))
                               << "Строка 2 длиннее 1023 байт: игра её режет, прочитано так же";
    // "seta name \"" (11 bytes) plus 1011 letters plus the closing quote makes exactly 1023 bytes,
    // so nothing is cut and nothing is noted.
    QTest::newRow("a line of exactly 1023 bytes is whole")
        << QByteArray("seta name \"" + QByteArray(1023 - 12, 'a') + "\"") << "";
    QTest::newRow("missing settings file")
        << QByteArray("exec lunmar1.cfg") << "exec lunmar1.cfg: файла нет";
    // A script that opens with this program's bind-list header and then fails to exec its settings
    // file gets the longer note, which tells the player where to put that file.
    QTest::newRow("missing settings file of this program's bind list")
        << QByteArray("//\x7f ..::||  *******    me Config Version 1 for Q3A     *******  ||::.. "
                      "\x7f\\\\\nbind x \"weapon 1\"\nexec me1.cfg")
        << "Настройки не прочитаны: me1.cfg — файла нет. Положите me1.cfg в ту же папку, что "
           "и список биндов, или откройте сам файл настроек.";
    QTest::newRow("exec adds .cfg") << QByteArray("exec other") << "exec other.cfg: файла нет";
    QTest::newRow("unbindall and fed variables say nothing")
        << QByteArray("unbindall\nbind c \"weapon 1\"\nseta cg_fov 90") << "";
}

// The notes are searched for the expected one rather than compared as a list, so other notes may
// appear alongside it.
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

void TestConfigReader::fieldNotes_data()
{
    using Kind = ConfigReading::FieldNote::Kind;
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("value"); // what the control is given

    QTest::newRow("several keys for one action")
        << QByteArray("bind x \"weapon 1\"\nbind MOUSE3 \"weapon 1\"\nbind y \"weapon 2\"") << "edG"
        << Kind::SeveralKeys << QStringList{QStringLiteral("x"), QStringLiteral("MOUSE3")} << "x";
    // The order of binding decides which key is kept, not the order of the engine's key table.
    QTest::newRow("the first bound, not the first in the key table")
        << QByteArray("bind z \"+zoom\"\nbind a \"+zoom\"") << "edZoom" << Kind::SeveralKeys
        << QStringList{QStringLiteral("z"), QStringLiteral("a")} << "z";
    QTest::newRow("unknown key name")
        << QByteArray("bind \"MOUSE 1\" \"+attack\"") << "edFire" << Kind::UnknownKey
        << QStringList{QStringLiteral("MOUSE 1")} << "MOUSE 1";
    QTest::newRow("check box other than 0 and 1")
        << QByteArray("seta cg_drawgun 2") << "cbGun" << Kind::NotZeroOrOne
        << QStringList{QStringLiteral("2")} << QString();
}

// Exactly one field note is expected, no general note, and the value the control still receives.
void TestConfigReader::fieldNotes()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, control);
    QFETCH(ConfigReading::FieldNote::Kind, kind);
    QFETCH(QStringList, values);
    QFETCH(QString, value);
    const ConfigReading reading = readScript(script);
    QCOMPARE(reading.fieldNotes.size(), size_t(1));
    QCOMPARE(reading.fieldNotes[0].control, control);
    QCOMPARE(reading.fieldNotes[0].kind, kind);
    QCOMPARE(reading.fieldNotes[0].values, values);
    QCOMPARE(valueOf(reading, control), value);
    QVERIFY2(reading.notes.isEmpty(), qPrintable(reading.notes.join(u'\n')));
}

void TestConfigReader::presets_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("radio"); // the radio chosen; empty: none
    QTest::addColumn<bool>("noted");

    // Each video preset's table is written out as seta lines; a complete table must choose that
    // preset's radio without a note.
    for (int preset = 0; preset < Presets::videoCount; ++preset) {
        QByteArray script;
        for (const Presets::VideoVariable &variable : Presets::videoVariables)
            script += QByteArray("seta ") + variable.name + " \"" + variable.values[size_t(preset)]
                      + "\"\n";
        QTest::addRow("whole table %d", preset)
            << script << QString::fromLatin1(Presets::video[size_t(preset)].radio) << false;
        // For preset 2, dropping the table's first line must choose no radio and add one note.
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
    // A script without any preset variable chooses nothing and notes nothing.
    QTest::newRow("no preset variable") << QByteArray("seta cg_fov 90") << QString() << false;
}

// These scripts feed no check boxes, so the checks list holds at most the chosen radio.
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

    // The system's own words would follow the locale.
    QTest::newRow("missing") << "missing"
                             << "Не удалось прочитать файл %1: такого файла нет";
    QTest::newRow("under a file") << "under a file"
                                  << "Не удалось прочитать файл %1: в пути к нему есть не папка";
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
                                << "Не удалось прочитать файл %1: нет прав на его чтение";
}

void TestConfigReader::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("bad.cfg"));
    const QByteArray nativePath = QFile::encodeName(path);
    // Sets the file's size without the test writing any data, so even the 1 GB row needs no buffer
    // of that size.
    auto sized = [&](qint64 size) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    };
    // bad.cfg becomes a regular file and the path becomes bad.cfg/x.cfg, so one part of the path
    // is not a folder.
    if (kind == u"under a file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        path += QStringLiteral("/x.cfg");
    } else if (kind == u"folder") {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("bad.cfg")));
    } else if (kind == u"fifo") {
        // No writer ever opens this FIFO; the reader is expected to refuse it by type instead of
        // waiting.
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
        // The fixed seed gives the same bytes on every run. The random bytes after a valid line
        // must still let cg_fov be read, and they must produce notes.
        QRandomGenerator random(7);
        for (char &c : bytes)
            c = char(random.bounded(256));
        file.write("seta cg_fov 99\n" + bytes);
    } else if (kind == u"unreadable") {
        sized(10);
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // Taking away every permission does not stop root, so the row is skipped there.
        if (::geteuid() == 0) {
            QTest::qSkip("root reads any file", __FILE__, __LINE__);
            return;
        }
    }
    try {
        // None of these files exec anything, so the game folder hardly matters.
        const ConfigReading reading = ConfigReader::readFile(QFile::encodeName(path), ".");
        // Reached only when nothing was thrown, which is a failure for any row that expects an
        // error.
        QVERIFY2(error.isEmpty(), "no error");
        if (kind == u"binary") {
            QCOMPARE(valueOf(reading, QStringLiteral("edFov")), QStringLiteral("99"));
            QVERIFY(!reading.notes.isEmpty());
        }
    } catch (const ConfigReadError &thrown) {
        // The path is put into the expected part, and the whole message must name the path.
        QVERIFY2(!error.isEmpty() && thrown.message().contains(error.arg(path)),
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
    // The bind list saved as "mine" runs mine1.cfg, which does not exist yet; the first reading
    // shows this.
    const QByteArray binds = bindList(fields, cfgName);
    QFile bindFile(folder.filePath(QStringLiteral("mine.cfg")));
    QVERIFY(bindFile.open(QIODevice::WriteOnly));
    bindFile.write(binds);
    bindFile.close();

    ConfigReading reading = readIn(bindFile.fileName(), folder);
    QCOMPARE(valueOf(reading, QStringLiteral("edG")), QStringLiteral("F2"));
    // The bind list alone fills edG, while edFov depends on the settings file.
    QVERIFY(valueOf(reading, QStringLiteral("edFov")).isNull());
    QCOMPARE(reading.notes,
             QStringList{QStringLiteral("Настройки не прочитаны: mine1.cfg — файла нет. "
                                        "Положите mine1.cfg в ту же папку, что и список биндов, "
                                        "или откройте сам файл настроек.")});

    // Once mine1.cfg sits beside the bind list, the same reading fills edFov and has no note.
    QFile settingsFile(folder.filePath(QStringLiteral("mine1.cfg")));
    QVERIFY(settingsFile.open(QIODevice::WriteOnly));
    settingsFile.write(settings(fields));
    settingsFile.close();
    reading = readIn(bindFile.fileName(), folder);
    QCOMPARE(valueOf(reading, QStringLiteral("edFov")), QStringLiteral("95"));
    QCOMPARE(reading.notes, QStringList());
    QCOMPARE(reading.filledCount(), 24 + 15 + 16 + 2);
    // settingsFile is false when the bind list is read and true when the settings file itself is
    // read.
    QVERIFY(!reading.settingsFile);
    QVERIFY(readIn(settingsFile.fileName(), folder).settingsFile);

    // The game takes an absolute path as one under the game folder: the file there is not found.
    QFile absolute(folder.filePath(QStringLiteral("absolute.cfg")));
    QVERIFY(absolute.open(QIODevice::WriteOnly));
    // The exec line carries the settings file's absolute path, which the game looks for under the
    // game folder, so the reading finds no file.
    absolute.write("exec " + QFile::encodeName(settingsFile.fileName()));
    absolute.close();
    reading = readIn(absolute.fileName(), folder);
    QVERIFY(valueOf(reading, QStringLiteral("edFov")).isNull());
    QCOMPARE(reading.notes.size(), 1);
    QVERIFY2(reading.notes[0].endsWith(QStringLiteral(": файла нет")),
             qPrintable(reading.notes[0]));
}

// The opened file runs "main.cfg"'s script; "b.cfg" and "sub/b.cfg" are there too.
void TestConfigReader::execAsTheEngine_data()
{
    // The finder returns other for b.cfg and sub/b.cfg and throws for any other path.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("other"); // the script of b.cfg and sub/b.cfg
    QTest::addColumn<QString>("fov");      // what cg_fov ends up as; null for never set
    QTest::addColumn<QString>("note");     // empty: no note at all

    const QByteArray set95 = "seta cg_fov 95";
    QTest::newRow("default extension") << QByteArray("exec b") << set95 << "95"
                                       << "";
    // "/b" is looked up as "b.cfg": the slash is dropped and the extension added.
    QTest::newRow("one leading slash is dropped") << QByteArray("exec /b") << set95 << "95"
                                                  << "";
    QTest::newRow("a folder under the game folder") << QByteArray("exec sub/b.cfg") << set95 << "95"
                                                    << "";
    QTest::newRow("a dot in the last part adds no extension")
        << QByteArray("exec b.x") << set95 << QString() << "exec b.x: файла нет";
    QTest::newRow("a dot in a folder's name does")
        << QByteArray("exec s.d/b") << set95 << QString() << "exec s.d/b.cfg: файла нет";
    // A path going up out of the game folder is refused without the finder being asked.
    QTest::newRow("no way up") << QByteArray("exec ../b") << set95 << QString()
                               << "exec ../b.cfg: такой путь игра не откроет";
    // b sets 95, then 90 runs, then b sets 95 again, so 95 is the final value.
    QTest::newRow("a second exec runs the file again")
        << QByteArray("exec b\nseta cg_fov 90\nexec b") << set95 << "95"
        << "";
    // exec puts the file's text in front of the rest of the script's: a comment the file leaves
    // open ends in the script, at "*/" after the "//" that would end the line outside it.
    const QByteArray after = "exec b\nseta cg_fov 90 // */ seta cg_fov 95";
    QTest::newRow("a comment the file leaves open goes on after the exec line")
        << after << QByteArray("/* seta cg_fov 80") << "95"
        << "";
    // The quote keeps "*/" from closing it: the line runs to the end, its words after the first
    // "*/" run.
    QTest::newRow("a quote left open in that comment") << after << QByteArray("/* \"") << "95"
                                                       << "";
    QTest::newRow("a NUL ends the file's text")
        << after << QByteArray("/*\0*/", 4) << "95"
        << "Строка 1: нулевой байт; дальше файл не читается, как и в игре";
    // A file that runs itself ahead of its own rest fills the command buffer in the end.
    QTest::newRow("a file that runs itself stops where the buffer is full")
        << QByteArray("exec b") << QByteArray("exec b\n" + comments(8 * 1024) + "seta cg_fov 95")
        << "95"
        << "exec b.cfg: не влезает в буфер команд игры (128 КБ), игра его не выполнит";
    // 15 bytes plus 102400 bytes of comments fit within 131072 on their own. With the 30720 bytes
    // that wait after "exec b" they come to over 133000 and do not fit, so cg_fov is never set.
    const QByteArray large = set95 + '\n' + comments(100 * 1024);
    QTest::newRow("a nested file that fits") << QByteArray("exec b") << large << "95"
                                             << "";
    QTest::newRow("a nested file that does not fit beside what waits")
        << QByteArray("exec b\n" + comments(30 * 1024)) << large << QString()
        << "exec b.cfg: не влезает в буфер команд игры (128 КБ), игра его не выполнит";
}

// Paths reach the finder only after the reader has added ".cfg" and dropped the leading slash, as
// in the rows above.
void TestConfigReader::execAsTheEngine()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, other);
    QFETCH(QString, fov);
    QFETCH(QString, note);
    const ConfigReading reading = ConfigReader::read(script, [&](const QByteArray &path) {
        if (path == "b.cfg" || path == "sub/b.cfg")
            return other;
        throw ConfigReadError(QStringLiteral("файла нет"));
    });
    QCOMPARE(valueOf(reading, QStringLiteral("edFov")), fov);
    if (note.isEmpty())
        QVERIFY2(reading.notes.isEmpty(), qPrintable(reading.notes.join(u'\n')));
    else
        QVERIFY2(reading.notes.contains(note), qPrintable(reading.notes.join(u'\n')));
}

// A pair saved into the game folder reopens from there to the same fields and saves the same
// bytes, whatever name the save takes.
void TestConfigReader::pairReopens_data()
{
    QTest::addColumn<QString>("cfgName");
    QTest::addColumn<QString>("nick");
    QTest::newRow("Cyrillic") << QStringLiteral("мой") << QStringLiteral("Игрок");
    QTest::newRow("spaces") << QStringLiteral("my cfg") << QStringLiteral("a b");
    QTest::newRow("a folder part") << QStringLiteral("sub/мой") << QStringLiteral("Игрок");
    QTest::newRow("a dot") << QStringLiteral("my.пара") << QStringLiteral("Ёж");
}

// The "sub" folder is made because one of the names places the pair in a folder. The pair is
// saved, read back from the bind list, applied to fresh fields, and both files are made again and
// compared byte for byte.
void TestConfigReader::pairReopens()
{
    QFETCH(QString, cfgName);
    QFETCH(QString, nick);
    QTemporaryDir game;
    QVERIFY(QDir(game.path()).mkpath(QStringLiteral("sub")));
    DefaultFields fields;
    fields.setText(QStringLiteral("edNick"), nick);
    fields.setText(QStringLiteral("edFov"), QStringLiteral("95"));
    fields.setText(QStringLiteral("edModel"), QStringLiteral("сарж"));
    QString name = cfgName;
    saveConfigFiles(name, fields, QFile::encodeName(game.path()));

    const ConfigReading reading = readIn(game.filePath(cfgName + QStringLiteral(".cfg")), game);
    QVERIFY2(reading.notes.isEmpty(), qPrintable(reading.notes.join(u'\n')));
    DefaultFields opened;
    apply(reading, opened);
    QCOMPARE(opened.text("edNick"), nick);
    QCOMPARE(opened.text("edFov"), QStringLiteral("95"));
    QCOMPARE(bindList(opened, cfgName), bindList(fields, cfgName));
    QCOMPARE(settings(opened), settings(fields));
}

// noFiles makes the exec of the settings file fail, so only the bind list supplies the name here.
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
    // The fixed seed makes all 200 rounds the same on every run.
    QRandomGenerator random(2026);
    QStringList names = engineTableNames();
    // Printable ASCII is added without the double quote and ";", since these would open a quote or
    // split a command in a bind line.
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
    const QString cfgNames[] = {QStringLiteral("pair"), QStringLiteral("мой конфиг"),
                                QStringLiteral("sub/пара"), QStringLiteral("my.пара")};
    for (int round = 0; round < 200; ++round) {
        DefaultFields fields;
        // One key, one action: a key bound twice keeps only its last action in the game.
        std::set<int> used;
        for (const BindAction &action : actions) {
            QString name;
            // A name is drawn again, with random case, until its key number is new. Two names for
            // one key therefore never both get bound.
            do {
                name = names[random.bounded(int(names.size()))];
                if (random.bounded(2))
                    name = name.toLower();
            } while (!used.insert(EngineKeys::keyOf(name.toLatin1())).second);
            fields.setText(QString::fromLatin1(action.field), name);
        }
        for (const char *field : texts)
            fields.setText(QString::fromLatin1(field), randomText(random));
        for (const char *box : boxes)
            fields.setChecked(QString::fromLatin1(box), random.bounded(2));
        // One of the first four video presets and one of the two sound radios are chosen in each
        // round.
        fields.choose(QString::fromLatin1(Presets::video[size_t(random.bounded(4))].radio));
        fields.choose(random.bounded(2) ? QStringLiteral("rbGoodSound")
                                        : QStringLiteral("rbBadSound"));

        const QString cfgName = cfgNames[random.bounded(int(std::size(cfgNames)))];
        const QByteArray binds = bindList(fields, cfgName);
        const QByteArray settingsBytes = settings(fields);
        // Only the settings file named after cfgName is served. Any other exec throws with its own
        // name as the message, so it would show up in the notes.
        const ConfigReading reading = ConfigReader::read(binds, [&](const QByteArray &name) {
            if (name != QFile::encodeName(cfgName + QStringLiteral("1.cfg")))
                throw ConfigReadError(QFile::decodeName(name));
            return settingsBytes;
        });
        DefaultFields opened;
        apply(reading, opened);
        QVERIFY2(reading.notes.isEmpty(), qPrintable(reading.notes.join(u'\n')));
        const QByteArray bindsAgain = bindList(opened, cfgName);
        const QByteArray settingsAgain = settings(opened);
        // On a mismatch, every differing line of the two files is printed. Space, quote, slash and
        // star are kept readable while other bytes are percent-encoded, and only lines present in
        // both versions are compared before the failure.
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
