#include "EngineNames.h"
#include "engine/EngineKeys.h"
#include "platform/KeyPress.h"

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
    void keyOfPressBeyondTheLayouts_data();
    void keyOfPressBeyondTheLayouts();
};

void TestEngineKeys::keyOfName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << QByteArrayLiteral("c") << int('c');
    QTest::newRow("capital letter is the letter") << QByteArrayLiteral("C") << int('c');
    QTest::newRow("digit") << QByteArrayLiteral("1") << int('1');
    QTest::newRow("punctuation") << QByteArrayLiteral("[") << int('[');
    QTest::newRow("table name") << QByteArrayLiteral("MOUSE1") << int(Mouse1);
    QTest::newRow("table name in any case") << QByteArrayLiteral("kp_home") << int(KpHome);
    QTest::newRow("semicolon by name") << QByteArrayLiteral("SEMICOLON") << int(';');
    QTest::newRow("tab by name") << QByteArrayLiteral("TAB") << int(Tab);
    QTest::newRow("world key") << QByteArrayLiteral("WORLD_47") << World0 + 47;
    QTest::newRow("windows key") << QByteArrayLiteral("WINDOWS") << int(Super);
    QTest::newRow("hex") << QByteArrayLiteral("0x41") << 0x41;
    QTest::newRow("hex digits in any case") << QByteArrayLiteral("0x8A") << 0x8a;
    QTest::newRow("hex beyond the keys") << QByteArrayLiteral("0xfff") << noKey;
    QTest::newRow("hex needs a small x") << QByteArrayLiteral("0X41") << noKey;
    QTest::newRow("bare 0x") << QByteArrayLiteral("0x") << noKey;
    QTest::newRow("empty") << QByteArray() << noKey;
    QTest::newRow("unknown name") << QByteArrayLiteral("VK_INS") << noKey;
    QTest::newRow("a byte beyond ASCII, the key of its number")
        << QByteArrayLiteral("\xF4") << 0xf4;
    QTest::newRow("0xff, the engine's no key") << QByteArrayLiteral("\xFF") << noKey;
    QTest::newRow("two letters") << QByteArrayLiteral("ab") << noKey;
    QTest::newRow("world key beyond the last") << QByteArrayLiteral("WORLD_96") << noKey;
    // Numbers as Debian's ioquake3 1.36 logs them for a key press or prints them in its bind list.
    QTest::newRow("engine's number of WINDOWS") << QByteArrayLiteral("WINDOWS") << 0x149;
    QTest::newRow("engine's number of MENU") << QByteArrayLiteral("MENU") << 0x151;
    QTest::newRow("engine's number of SCROLLOCK") << QByteArrayLiteral("SCROLLOCK") << 0x14f;
    QTest::newRow("engine's number of WORLD_4") << QByteArrayLiteral("WORLD_4") << 0xed;
    QTest::newRow("engine's number of KP_NUMLOCK") << QByteArrayLiteral("KP_NUMLOCK") << 0xaf;
    QTest::newRow("engine's number of KP_EQUALS") << QByteArrayLiteral("KP_EQUALS") << 0xb1;
    QTest::newRow("engine's number of PAD0_A") << QByteArrayLiteral("PAD0_A") << 0x154;
    QTest::newRow("engine's number of PAD0_TOUCHPAD")
        << QByteArrayLiteral("PAD0_TOUCHPAD") << 0x172;
}

void TestEngineKeys::keyOfName()
{
    QFETCH(QByteArray, name);
    QFETCH(int, key);
    QCOMPARE(keyOf(name), key);
}

void TestEngineKeys::boundKeyOfFieldText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::newRow("a name") << QStringLiteral("MOUSE2") << int(Mouse2);
    QTest::newRow("a name split by a space") << QStringLiteral("MOUSE 1") << noKey;
    // "bind a b ..." binds a to the rest, not to the action.
    QTest::newRow("two keys") << QStringLiteral("a b") << noKey;
    // The line reads "bind c  ...": the engine skips the second space.
    QTest::newRow("a trailing space") << QStringLiteral("c ") << int('c');
    // The line would read "bind  ...": the space is no key there.
    QTest::newRow("a space alone") << QStringLiteral(" ") << noKey;
    QTest::newRow("a tab alone") << QStringLiteral("\t") << noKey;
    QTest::newRow("a raw semicolon ends the command") << QStringLiteral(";") << noKey;
    QTest::newRow("a quote") << QStringLiteral("\"") << noKey;
    QTest::newRow("a comment") << QStringLiteral("//") << noKey;
    QTest::newRow("a slash alone") << QStringLiteral("/") << int('/');
    QTest::newRow("empty") << QString() << noKey;
    // Its bytes from 0x80 up are blanks to the engine's signed chars.
    QTest::newRow("a letter beyond ASCII splits the name") << QStringLiteral("Fй") << int('f');
    QTest::newRow("a letter beyond ASCII alone") << QStringLiteral("й") << noKey;
    // Windows-1251 has no ü: the bind list holds "?".
    QTest::newRow("a letter the code page lacks") << QStringLiteral("ü") << int('?');
    // Unicode folds the Kelvin sign to k; the engine folds ASCII letters only.
    QTest::newRow("no Unicode case folding") << QStringLiteral("\u212AP_HOME") << noKey;
}

void TestEngineKeys::boundKeyOfFieldText()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QCOMPARE(fieldKey(text), key);
}

void TestEngineKeys::everyKeyNamedOnceAndReadBack()
{
    const QStringList names = engineTableNames();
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
        QVERIFY2(keyOf(name.toLatin1()) == expected, qPrintable(name));
    }
    QCOMPARE(nameOf(';'), QStringLiteral("SEMICOLON"));
    QCOMPARE(nameOf(World0 + 4), QStringLiteral("WORLD_4"));
    QCOMPARE(nameOf(0x01), QStringLiteral("0x01"));
}

// Key presses no layout of the key name test gives: a Unicode keysym, a key without a place, a
// character on a key beyond the engine's WORLD keys, the other console key.
void TestEngineKeys::keyOfPressBeyondTheLayouts_data()
{
    QTest::addColumn<quint32>("x11KeyCode");
    QTest::addColumn<quint32>("keysym");
    QTest::addColumn<int>("key");
    QTest::newRow("Unicode letter by place") << 38u << 0x1000259u << World0 + 4;
    QTest::newRow("Unicode ASCII sign as itself") << 38u << 0x100002fu << int('/');
    QTest::newRow("letter without a place") << 0u << 0x1000259u << noKey;
    QTest::newRow("letter on a key beyond WORLD_95") << 97u << 0xe9u << noKey;
    QTest::newRow("number row without a symbol") << 11u << 0u << int('2');
    QTest::newRow("tilde is a console key") << 49u << quint32('~') << int(Console);
    QTest::newRow("no symbol") << 38u << 0u << noKey;
}

void TestEngineKeys::keyOfPressBeyondTheLayouts()
{
    QFETCH(quint32, x11KeyCode);
    QFETCH(quint32, keysym);
    QFETCH(int, key);
    QCOMPARE(KeyPress::keyOfPress(x11KeyCode, keysym), key);
}

QTEST_GUILESS_MAIN(TestEngineKeys)
#include "tst_enginekeys.moc"
