/*
 * Checks the config writer against two fixture files: the bind list in lunmar.cfg and the settings
 * file in lunmar1.cfg. Each case starts from DefaultFields, changes one or a few fields, writes
 * with bindList, writeBindList or settings, and compares the bytes or lines to a fixture. Most
 * cases also use changedLines to assert that exactly the expected lines differ. Each data-driven
 * slot pairs a _data function that fills rows with a slot of the same name that reads them through
 * QFETCH. nameFault is checked against a table of names, and a seeded random test checks that any
 * field text keeps the settings layout.
 */
#include "DefaultFields.h"
#include "WrittenFiles.h"
#include "files/ByteSink.h"
#include "format/ExecLine.h"
#include "format/Layout.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Reads a fixture from the test data directory, whose path is fixed at build time through
// TORVEK_TEST_DATA. A missing file aborts the whole run with qFatal instead of failing one case.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TORVEK_TEST_DATA "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// Splits written bytes into lines without their endings. Only the final CRLF is asserted. Inner
// lines are split on LF and a CR before it is dropped, so "a\r\nb\r\n" gives ["a", "b"]. A bare LF
// inside the file would also split a line.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    Q_ASSERT(bytes.endsWith("\r\n"));
    // chopped(2) drops the final CRLF so that the split does not yield an empty last element.
    QList<QByteArray> lines = bytes.chopped(2).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// Line numbers (from 1) at which two files differ.
QList<int> changedLines(const QByteArray &a, const QByteArray &b)
{
    // Compares lines position by position, so one inserted line marks every later line as changed.
    // Lines past the end of the shorter list also count as changed: 3 lines against 2 whose first
    // two match gives [3].
    const QList<QByteArray> x = linesOf(a), y = linesOf(b);
    QList<int> changed;
    for (int i = 0; i < qMax(x.size(), y.size()); ++i) {
        if (i >= x.size() || i >= y.size() || x[i] != y[i])
            changed << i + 1;
    }
    return changed;
}

// Column (from 1) of a character, with TABs expanded to stops every eight columns.
int column(const QByteArray &line, qsizetype index)
{
    // For "   seta cg_zoomfov\t\t      \"" and the index of the quote: the first 18 characters
    // give 18, the two TABs jump to 24 and 32, the six spaces reach 38, and the result is 39.
    int col = 0;
    for (qsizetype i = 0; i < index; ++i)
        col = line[i] == '\t' ? (col / 8 + 1) * 8 : col + 1;
    return col + 1;
}

using Change = std::function<void(DefaultFields &)>;

} // namespace

// Registering Change and NameFault lets QTest::addColumn and QFETCH carry them as row data.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(NameFault)

class TestWriter : public QObject
{
    Q_OBJECT

private slots:
    // writeBindList takes the config name by reference. The test expects the name to come back
    // with "1" appended, which matches the lunmar1.cfg fixture and the exec lines below.
    void bindListDefaults()
    {
        QString cfgName = QStringLiteral("lunmar");
        ByteSink sink;
        writeBindList(sink, DefaultFields(), cfgName);
        QCOMPARE(sink.bytes(), fixture("lunmar.cfg"));
        QCOMPARE(cfgName, QStringLiteral("lunmar1"));
    }

    // Each row names a field, the text typed into it, the 1-based line it should alter in
    // lunmar.cfg, and that line's expected bytes. bindListCases also asserts that no other line
    // changed.
    void bindListCases_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("expected");

        // An empty key still leaves the padding, so the quoted command stays where the template
        // puts it.
        QTest::newRow("empty key")
            << "edG"
            << "" << 15 << QByteArray("   bind                 \"weapon 1\"");
        // Key text is copied as typed: its spaces and double quotes are neither trimmed nor
        // escaped.
        QTest::newRow("spaces and quotes unchanged")
            << "edMG"
            << " a \"b\" " << 16 << QByteArray("   bind  a \"b\"                 \"weapon 2\"");
        QTest::newRow("long key pushes the quote right")
            << "edMenu"
            << "MWHEELDOWN" << 40 << QByteArray("   bind MWHEELDOWN           \"togglemenu\"");
        QTest::newRow("system menu run of 14")
            << "edScore"
            << "x" << 41 << QByteArray("   bind x              \"+scores\"");
        QTest::newRow("player name in the header")
            << "edNick"
            << "Bob" << 3
            << QByteArray("//\x7f ..::||  *******    Bob Config Version 1 for Q3A     *******  "
                          "||::.. \x7f\\\\");
        QTest::newRow("empty player name")
            << "edNick"
            << "" << 3
            << QByteArray("//\x7f ..::||  *******     Config Version 1 for Q3A     *******  ||::.. "
                          "\x7f\\\\");
        // Text is encoded to Windows-1251 for the bind list, so this one character becomes one
        // byte.
        QTest::newRow("cyrillic in Windows-1251")
            << "edFire" << u"Ф"_qs << 25 << QByteArray("   bind \xD4                \"+attack\"");
        // Each character outside the code page becomes a single '?', including the emoji that
        // takes two UTF-16 units. The character that does map is still encoded.
        QTest::newRow("outside the code page")
            << "edFire" << u"日😀Ё"_qs << 25
            << QByteArray("   bind ??\xA8                \"+attack\"");
        // Control characters pass through unchanged.
        QTest::newRow("control character kept")
            << "edFire" << QStringLiteral("\x1a") << 25
            << QByteArray("   bind \x1a                \"+attack\"");
    }
    void bindListCases()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QByteArray, expected);

        // line is 1-based, hence line - 1. QList::value returns an empty array when the file is
        // too short, so the comparison fails instead of crashing.
        DefaultFields fields;
        fields.setText(field, text);
        const QByteArray bytes = bindList(fields);
        QCOMPARE(linesOf(bytes).value(line - 1), expected);
        QCOMPARE(changedLines(bytes, fixture("lunmar.cfg")), QList<int>{line});
    }

    // Rows give a config name and the exact exec line expected at the end of the bind list. The
    // rows show which names get quoted: those with spaces, semicolons, comment starts, TABs,
    // control characters or a leading space. Dots, dashes, a single slash and DEL stay bare.
    void execLine_data()
    {
        QTest::addColumn<QString>("cfgName");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << "abc" << QByteArray("   exec abc1.cfg");
        // The writer appends 1 even when the name already ends in 1.
        QTest::newRow("name ending in 1") << "abc1" << QByteArray("   exec abc11.cfg");
        QTest::newRow("dots and dashes stay bare")
            << "a.b-c_d" << QByteArray("   exec a.b-c_d1.cfg");
        QTest::newRow("single slash stays bare") << "a/b" << QByteArray("   exec a/b1.cfg");
        QTest::newRow("space") << "my cfg" << QByteArray("   exec \"my cfg1.cfg\"");
        QTest::newRow("semicolon") << "a;b" << QByteArray("   exec \"a;b1.cfg\"");
        QTest::newRow("line comment") << "a//b" << QByteArray("   exec \"a//b1.cfg\"");
        QTest::newRow("block comment") << "a/*b" << QByteArray("   exec \"a/*b1.cfg\"");
        QTest::newRow("TAB") << "a\tb" << QByteArray("   exec \"a\tb1.cfg\"");
        QTest::newRow("control character") << "a\x01"
                                           << QByteArray("   exec \"a\x01"
                                                         "1.cfg\"");
        QTest::newRow("leading space") << " a" << QByteArray("   exec \" a1.cfg\"");
        // The name is in the file system's bytes, not in the file's code page: the game looks the
        // file up by those bytes. It reads bytes from 0x80 up as blanks.
        QTest::newRow("cyrillic") << u"конфиг"_qs
                                  << QByteArray("   exec \"\xD0\xBA\xD0\xBE\xD0\xBD\xD1\x84\xD0\xB8"
                                                "\xD0\xB3"
                                                "1.cfg\"");
        QTest::newRow("short cyrillic") << u"мой"_qs
                                        << QByteArray("   exec \"\xD0\xBC\xD0\xBE\xD0\xB9"
                                                      "1.cfg\"");
        QTest::newRow("beyond Windows-1251") << u"日本"_qs
                                             << QByteArray("   exec \"\xE6\x97\xA5\xE6\x9C\xAC"
                                                           "1.cfg\"");
        QTest::newRow("DEL stays bare") << "a\x7f"
                                        << QByteArray("   exec a\x7f"
                                                      "1.cfg");
        // A name containing a double quote is written without surrounding quotes, even though it
        // also contains a space.
        QTest::newRow("double quote never quoted") << "a \"b" << QByteArray("   exec a \"b1.cfg");
    }
    void execLine()
    {
        QFETCH(QString, cfgName);
        QFETCH(QByteArray, expected);
        // The name goes to the two-argument bindList. The default bind list has 46 lines, and the
        // exec line is the last.
        const QList<QByteArray> lines = linesOf(bindList(DefaultFields(), cfgName));
        QCOMPARE(lines.size(), 46);
        QCOMPARE(lines.last(), expected);
    }

    // Only the exec line changes its code page: the header box around the player name stays in
    // Windows-1251.
    void execLineAloneInFileSystemBytes()
    {
        DefaultFields fields;
        fields.setText(QStringLiteral("edNick"), u"мой"_qs);
        const QList<QByteArray> lines = linesOf(bindList(fields, u"мой"_qs));
        // lines[2] is the header, where the three letters take three bytes. On the exec line
        // below, the same letters take two bytes each.
        QVERIFY(lines[2].contains(" \xEC\xEE\xE9 Config"));
        QCOMPARE(lines.last(), QByteArray("   exec \"\xD0\xBC\xD0\xBE\xD0\xB9"
                                          "1.cfg\""));
    }

    // Measured in the engine (tests/engine_reads_configs.sh runs each of these).
    void nameFaults_data()
    {
        QTest::addColumn<QString>("cfgName");
        QTest::addColumn<NameFault>("fault");
        // longest has 58 characters, so with "1.cfg" appended the settings file name is 63 bytes,
        // the longest accepted. cyrillic has 29 letters of two UTF-8 bytes each, 58 bytes, which
        // also gives 63. One more 'n' makes 64, which nameFault reports as TooLong.
        const QString longest(58, u'n'), cyrillic(29, u'л');
        QTest::newRow("ordinary") << "lunmar" << NameFault::None;
        QTest::newRow("cyrillic") << u"мой"_qs << NameFault::None;
        QTest::newRow("space") << "my cfg" << NameFault::None;
        QTest::newRow("subfolder") << "a/b" << NameFault::None;
        QTest::newRow("leading slash") << "/a" << NameFault::None;
        // Single dots and colons are accepted. Only two in a row, or a name ending in a dot, is
        // refused.
        QTest::newRow("one dot, one colon") << ".a.b:c" << NameFault::None;
        QTest::newRow("control character and DEL") << "a\x01\x7f" << NameFault::None;
        // Only the lowercase q3key is refused, as the KeyFile row below shows; in capitals it
        // passes.
        QTest::newRow("q3key in capitals") << "Q3KEY" << NameFault::None;
        QTest::newRow("settings file of 63 bytes") << longest << NameFault::None;
        QTest::newRow("63 bytes in cyrillic") << cyrillic << NameFault::None;
        QTest::newRow("double quote") << "my \"cfg" << NameFault::DoubleQuote;
        QTest::newRow("line feed") << "a\nb" << NameFault::LineBreak;
        QTest::newRow("carriage return") << "a\rb" << NameFault::LineBreak;
        // QChar(0) is appended separately because a string literal would end at the null.
        QTest::newRow("null character")
            << QStringLiteral("a") + QChar(0) << NameFault::NullCharacter;
        QTest::newRow("backslash") << "a\\b" << NameFault::Backslash;
        QTest::newRow("two dots") << "a..b" << NameFault::TwoDots;
        QTest::newRow("ends in a dot") << "a." << NameFault::EndsInDot;
        QTest::newRow("two colons") << "a::b" << NameFault::TwoColons;
        QTest::newRow("q3key") << "myq3key" << NameFault::KeyFile;
        QTest::newRow("settings file of 64 bytes") << longest + u'n' << NameFault::TooLong;
        QTest::newRow("64 bytes in cyrillic") << cyrillic + u'n' << NameFault::TooLong;
        // A name that is only a slash, or only a folder path, has no file part and is refused.
        QTest::newRow("a slash alone") << "/" << NameFault::NoFileName;
        QTest::newRow("a folder alone") << "sub/" << NameFault::NoFileName;
    }
    void nameFaults()
    {
        QFETCH(QString, cfgName);
        QFETCH(NameFault, fault);
        QCOMPARE(nameFault(cfgName), fault);
    }

    void settingsDefaults()
    {
        // The default fields must reproduce lunmar1.cfg byte for byte.
        const QByteArray bytes = settings(DefaultFields());
        QCOMPARE(bytes, fixture("lunmar1.cfg"));

        // Only three lines end in a space.
        QList<int> trailing;
        const QList<QByteArray> lines = linesOf(bytes);
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].endsWith(' '))
                trailing << i + 1;
        }
        // The numbers are 1-based, the same convention changedLines uses.
        QCOMPARE(trailing, (QList<int>{99, 104, 133}));
    }

    void settingsChanges_data()
    {
        // Rows hold a callable that edits a DefaultFields, the 1-based lines that then differ from
        // lunmar1.cfg, and those lines' expected bytes in the same order.
        QTest::addColumn<Change>("change");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<QByteArray>>("expected");

        // The lambda copies a pointer to a string literal, which lives for the whole run, so the
        // Change stays valid after the data function returns.
        auto video = [](const char *radio) {
            return Change([radio](DefaultFields &f) { f.choose(QString::fromLatin1(radio)); });
        };
        // A video radio button rewrites a group of r_ lines. The best preset changes 13 of them,
        // and the good and middle presets change 8 each, at different lines.
        QTest::newRow("best video")
            << video("rbBestVideo")
            << QList<int>{102, 103, 105, 106, 117, 119, 120, 121, 126, 127, 128, 129, 130}
            << QList<QByteArray>{
                   "   seta r_colorbits                   \"32\"",
                   "   seta r_depthbits                   \"24\"",
                   "   seta r_drawsun                     \"1\"",
                   "   seta r_dynamiclight                \"1\"",
                   "   seta r_lodbias                     \"1\"",
                   "   seta r_mapoverbrightbits           \"2\"",
                   "   seta r_mode                        \"4\"",
                   "   seta r_picmip                      \"1\"",
                   "   seta r_subdivisions                \"4\"",
                   "   seta r_swapinterval                \"1\"",
                   "   seta r_texturebits                 \"32\"",
                   "   seta r_texturemode                 \"gl_linear_mipmap_linear\"",
                   "   seta r_vertexlight                 \"0\""};
        QTest::newRow("good video")
            << video("rbGoodVideo") << QList<int>{105, 106, 117, 119, 121, 126, 127, 130}
            << QList<QByteArray>{"   seta r_drawsun                     \"1\"",
                                 "   seta r_dynamiclight                \"1\"",
                                 "   seta r_lodbias                     \"1\"",
                                 "   seta r_mapoverbrightbits           \"3\"",
                                 "   seta r_picmip                      \"3\"",
                                 "   seta r_subdivisions                \"6\"",
                                 "   seta r_swapinterval                \"1\"",
                                 "   seta r_vertexlight                 \"0\""};
        QTest::newRow("middle video")
            << video("rbMiddleVideo") << QList<int>{102, 103, 105, 110, 119, 121, 126, 127}
            << QList<QByteArray>{"   seta r_colorbits                   \"16\"",
                                 "   seta r_depthbits                   \"16\"",
                                 "   seta r_drawsun                     \"1\"",
                                 "   seta r_fastsky                     \"0\"",
                                 "   seta r_mapoverbrightbits           \"4\"",
                                 "   seta r_picmip                      \"4\"",
                                 "   seta r_subdivisions                \"10\"",
                                 "   seta r_swapinterval                \"1\""};
        // The sound radio button rewrites two s_ lines.
        QTest::newRow("bad sound")
            << Change([](DefaultFields &f) { f.choose(QStringLiteral("rbBadSound")); })
            << QList<int>{138, 139}
            << QList<QByteArray>{"   seta s_khz                         \"11\"",
                                 "   seta s_loadas8bit                  \"0\""};
        // One checkbox feeds two settings, cg_gibs and com_blood. The com_blood line keeps the
        // template's TABs after the name.
        QTest::newRow("gibs off feeds two lines")
            << Change([](DefaultFields &f) { f.setChecked(QStringLiteral("cbGibs"), false); })
            << QList<int>{55, 80}
            << QList<QByteArray>{"   seta cg_gibs                       \"0\"",
                                 "   seta com_blood \t\t      \"0\""};
        QTest::newRow("run feeds cl_run")
            << Change([](DefaultFields &f) { f.setChecked(QStringLiteral("cbRun"), false); })
            << QList<int>{74} << QList<QByteArray>{"   seta cl_run \t\t\t      \"0\""};
        QTest::newRow("simple items") << Change([](DefaultFields &f) {
            f.setChecked(QStringLiteral("cgSimpleitems"), false);
        }) << QList<int>{64} << QList<QByteArray>{"   seta cg_simpleitems\t \t      \"0\""};
        // An empty field writes empty quotes. The padding before them is unchanged, so the quote
        // stays in its column.
        QTest::newRow("empty field keeps the column")
            << Change([](DefaultFields &f) { f.setText(QStringLiteral("edSex"), QString()); })
            << QList<int>{14} << QList<QByteArray>{"   seta sex                           \"\""};
        // Values are written between the quotes as typed, with inner quotes and edge spaces kept.
        QTest::newRow("double quote and spaces in a value")
            << Change([](DefaultFields &f) {
                   f.setText(QStringLiteral("edModel"), QStringLiteral("  a\"b "));
               })
            << QList<int>{15}
            << QList<QByteArray>{"   seta model                         \"  a\"b \""};
        QTest::newRow("nick feeds the header and name")
            << Change([](DefaultFields &f) {
                   f.setText(QStringLiteral("edNick"), QStringLiteral("X"));
               })
            << QList<int>{3, 13}
            << QList<QByteArray>{"//\x7f ..::||  *******    X Config Version 1 for Q3A     ******* "
                                 " ||::.. \x7f\\\\",
                                 "   seta name                          \"X\""};
        // A 300-character value is neither truncated nor reflowed, and the TABs before it are
        // kept.
        QTest::newRow("long value in a TAB-aligned line")
            << Change([](DefaultFields &f) {
                   f.setText(QStringLiteral("edZoomFov"), QString(300, u'9'));
               })
            << QList<int>{68}
            << QList<QByteArray>{"   seta cg_zoomfov\t\t      \"" + QByteArray(300, '9') + "\""};
        // The text of a number field is written as typed: "+7" is not turned into 7.
        QTest::newRow("number field text as typed") << Change([](DefaultFields &f) {
            f.setText(QStringLiteral("seSens"), QStringLiteral("+7"));
        }) << QList<int>{26} << QList<QByteArray>{"   seta sensitivity                   \"+7\""};
    }
    void settingsChanges()
    {
        QFETCH(Change, change);
        QFETCH(QList<int>, lines);
        QFETCH(QList<QByteArray>, expected);

        // A fresh DefaultFields for each row keeps earlier rows' changes out.
        DefaultFields fields;
        change(fields);
        const QByteArray bytes = settings(fields);
        QCOMPARE(changedLines(bytes, fixture("lunmar1.cfg")), lines);
        const QList<QByteArray> written = linesOf(bytes);
        // Checks the row data itself: each changed line must have exactly one expected text.
        QCOMPARE(expected.size(), lines.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(written[lines[i] - 1], expected[i]);
    }

    void bestPresetValues()
    {
        DefaultFields fields;
        fields.choose(QStringLiteral("rbBestVideo"));
        const QList<QByteArray> lines = linesOf(settings(fields));
        QCOMPARE(lines[119], QByteArray("   seta r_mode                        \"4\""));
        QCOMPARE(lines[127], QByteArray("   seta r_texturebits                 \"32\""));
        QCOMPARE(lines[128],
                 QByteArray("   seta r_texturemode                 \"gl_linear_mipmap_linear\""));
    }

    // With no video preset chosen, the file has 113 lines instead of 143. The video lines are left
    // out, but the section heading, its rule and an empty line stay before the audio heading.
    void noVideoPreset()
    {
        DefaultFields fields;
        fields.setChecked(QStringLiteral("rbBadVideo"), false);
        const QList<QByteArray> lines = linesOf(settings(fields));
        QCOMPARE(lines.size(), 113);
        QCOMPARE(lines[98],
                 QByteArray("//                                    -|Video Settings|- "));
        QCOMPARE(
            lines[99],
            QByteArray(
                "//"
                "-------------------------------------------------------------------------------"));
        QCOMPARE(lines[100], QByteArray());
        QCOMPARE(lines[102],
                 QByteArray("//                                    -|Audio Settings|- "));
    }

    // Random field texts never break the layout: line counts, the value column and the bytes
    // of every fed line follow the template.
    void randomTexts()
    {
        struct Piece {
            QString text;
            QByteArray bytes;
        };
        // Each piece pairs a typed character with the byte it must become in the settings file.
        // Characters outside Windows-1251 must become '?'.
        const QList<Piece> alphabet = {
            {QStringLiteral("a"), "a"},
            {QStringLiteral("Z"), "Z"},
            {QStringLiteral(" "), " "},
            {QStringLiteral("\""), "\""},
            {QStringLiteral("\t"), "\t"},
            {QStringLiteral("^"), "^"},
            {QStringLiteral("7"), "7"},
            {QStringLiteral("\\"), "\\"},
            {u"ж"_qs, "\xE6"},
            {u"Ё"_qs, "\xA8"},
            {u"я"_qs, "\xFF"},
            {u"€"_qs, "\x88"},
            {u"日"_qs, "?"},
            {u"😀"_qs, "?"},
        };
        // Pairs each text field with the name of the setting whose value it feeds.
        const char *const fed[][2] = {
            {"edNick", "name"},
            {"edSex", "sex"},
            {"edModel", "model"},
            {"edColor", "color"},
            {"seSens", "sensitivity"},
            {"edSide", "m_side"},
            {"edForwardd", "m_forward"},
            {"edYaw", "m_yaw"},
            {"edPitch", "m_pitch"},
            {"edBrass", "cg_brasstime"},
            {"edCross", "cg_crosshairsize"},
            {"edFov", "cg_fov"},
            {"edRail", "cg_railtrailtime"},
            {"edView", "cg_viewsize"},
            {"edZoomFov", "cg_zoomfov"},
        };
        const QList<QByteArray> reference = linesOf(fixture("lunmar1.cfg"));

        // A fixed seed makes the 300 rounds the same on every run, so a failure can be reproduced.
        QRandomGenerator random(20261212);
        for (int round = 0; round < 300; ++round) {
            DefaultFields fields;
            QHash<QByteArray, QByteArray> expectedValue;
            for (const auto &f : fed) {
                QString text;
                QByteArray bytes;
                // bounded(0, 12) excludes 12, so each text is 0 to 11 pieces long.
                const int length = random.bounded(0, 12);
                for (int i = 0; i < length; ++i) {
                    const Piece &p = alphabet[random.bounded(int(alphabet.size()))];
                    text += p.text;
                    bytes += p.bytes;
                }
                fields.setText(QString::fromLatin1(f[0]), text);
                expectedValue.insert(f[1], bytes);
            }

            // Whatever the texts are, the bind list must keep its 46 lines. Only the settings
            // lines are checked further.
            QCOMPARE(linesOf(bindList(fields)).size(), 46);
            const QList<QByteArray> lines = linesOf(settings(fields));
            QCOMPARE(lines.size(), 143);
            for (int i = 0; i < lines.size(); ++i) {
                const QByteArray &line = lines[i];
                if (!line.startsWith("   seta "))
                    continue;
                // The quote position comes from the reference line, because everything up to and
                // including the quote must match it byte for byte. The column check then pins the
                // quote at column 39 after TAB expansion.
                const qsizetype open = reference[i].indexOf('"');
                QCOMPARE(column(line, open), 39);
                QCOMPARE(line.left(open + 1), reference[i].left(open + 1));
                // Takes the setting name after "   seta " up to the first space or TAB. That name
                // is the key into expectedValue.
                const QByteArray name = line.mid(8).split(' ').first().split('\t').first();
                if (expectedValue.contains(name)) {
                    // Fed values are written raw after the opening quote, with no escaping,
                    // followed only by the closing quote.
                    QCOMPARE(line.mid(open + 1), expectedValue[name] + '"');
                } else {
                    QCOMPARE(line, reference[i]);
                }
            }
            // The header line also carries the encoded nick bytes, between fixed text on both
            // sides.
            QCOMPARE(lines[2], "//\x7f ..::||  *******    " + expectedValue["name"]
                                   + " Config Version 1 for Q3A     *******  ||::.. \x7f\\\\");
        }
    }
};

QTEST_GUILESS_MAIN(TestWriter)
#include "tst_writer.moc"
