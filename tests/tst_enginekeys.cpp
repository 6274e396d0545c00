#include "writer/EngineKeys.h"

#include <QTest>

using namespace EngineKeys;

class TestEngineKeys : public QObject
{
    Q_OBJECT

private slots:
    void keyOfName_data();
    void keyOfName();
    void boundKeyOfFieldText_data();
    void boundKeyOfFieldText();
    void everyKeyNamedOnceAndReadBack();
};

void TestEngineKeys::keyOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << QStringLiteral("c") << int('c');
    QTest::newRow("capital letter is the letter") << QStringLiteral("C") << int('c');
    QTest::newRow("digit") << QStringLiteral("1") << int('1');
    QTest::newRow("punctuation") << QStringLiteral("[") << int('[');
    QTest::newRow("table name") << QStringLiteral("MOUSE1") << int(Mouse1);
    QTest::newRow("table name in any case") << QStringLiteral("kp_home") << int(KpHome);
    QTest::newRow("semicolon by name") << QStringLiteral("SEMICOLON") << int(';');
    QTest::newRow("tab by name") << QStringLiteral("TAB") << int(Tab);
    QTest::newRow("world key") << QStringLiteral("WORLD_47") << World0 + 47;
    QTest::newRow("windows key") << QStringLiteral("WINDOWS") << int(Super);
    QTest::newRow("hex") << QStringLiteral("0x41") << 0x41;
    QTest::newRow("hex digits in any case") << QStringLiteral("0x8A") << 0x8a;
    QTest::newRow("hex beyond the keys") << QStringLiteral("0xfff") << noKey;
    QTest::newRow("hex needs a small x") << QStringLiteral("0X41") << noKey;
    QTest::newRow("bare 0x") << QStringLiteral("0x") << noKey;
    QTest::newRow("empty") << QString() << noKey;
    QTest::newRow("unknown name") << QStringLiteral("VK_INS") << noKey;
    QTest::newRow("letter beyond ASCII") << QStringLiteral("ф") << noKey;
    QTest::newRow("two letters") << QStringLiteral("ab") << noKey;
    QTest::newRow("world key beyond the last") << QStringLiteral("WORLD_96") << noKey;
}

void TestEngineKeys::keyOfName()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QCOMPARE(keyOf(name), key);
}

void TestEngineKeys::boundKeyOfFieldText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::newRow("a name") << QStringLiteral("MOUSE2") << int(Mouse2);
    QTest::newRow("a name split by a space") << QStringLiteral("MOUSE 1") << noKey;
    QTest::newRow("a trailing space") << QStringLiteral("c ") << noKey;
    // The line would read "bind  ...": the space is no key there.
    QTest::newRow("a space alone") << QStringLiteral(" ") << noKey;
    QTest::newRow("a tab alone") << QStringLiteral("\t") << noKey;
    QTest::newRow("a raw semicolon ends the command") << QStringLiteral(";") << noKey;
    QTest::newRow("a quote") << QStringLiteral("\"") << noKey;
    QTest::newRow("a comment") << QStringLiteral("//") << noKey;
    QTest::newRow("a slash alone") << QStringLiteral("/") << int('/');
    QTest::newRow("empty") << QString() << noKey;
}

void TestEngineKeys::boundKeyOfFieldText()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QCOMPARE(boundKey(text), key);
}

void TestEngineKeys::everyKeyNamedOnceAndReadBack()
{
    const QStringList names = tableNames();
    QStringList lower;
    for (const QString &name : names)
        lower.append(name.toLower());
    lower.removeDuplicates();
    QCOMPARE(lower.size(), names.size());
    for (int key = 1; key < KeyCount; ++key) {
        const QString name = nameOf(key);
        QVERIFY2(!name.isEmpty(), qPrintable(QString::number(key)));
        // Capital letters never come from a key press; the engine prints them as themselves
        // and reads them back as the small letter.
        const int expected = key >= 'A' && key <= 'Z' ? key | 0x20 : key;
        QVERIFY2(keyOf(name) == expected, qPrintable(name));
    }
    QCOMPARE(nameOf(';'), QStringLiteral("SEMICOLON"));
    QCOMPARE(nameOf(World0 + 4), QStringLiteral("WORLD_4"));
    QCOMPARE(nameOf(0x01), QStringLiteral("0x01"));
}

QTEST_GUILESS_MAIN(TestEngineKeys)
#include "tst_enginekeys.moc"
