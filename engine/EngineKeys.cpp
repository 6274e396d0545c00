/*
 * Maps key names to the engine's key numbers and back. keyOf tries a single byte first, then a
 * "0x" hex number, then the name table that makeTable builds once. boundKey first passes the name
 * through the engine's script splitting as a bind line would, and fieldKey encodes a field's text
 * to Windows-1251 before that. nameOf goes the other way: printable characters stand for
 * themselves, then the first table entry for the key, and otherwise a hex form.
 */
#include "engine/EngineKeys.h"

#include "engine/Cp1251.h"
#include "engine/EngineScript.h"

#include <algorithm>
#include <vector>

namespace EngineKeys {

namespace {

// One table entry: the name as the engine spells it, and its key number.
struct Named {
    QByteArray name;
    int key;
};

// ASCII-only lowercasing, so bytes from 0x80 up stay as they are.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The engine's own name table, in its order; numbered runs (JOY, AUX, WORLD, PAD0) are filled in
// by count.
std::vector<Named> makeTable()
{
    std::vector<Named> table;
    auto add = [&table](const char *name, int key) { table.push_back({QByteArray(name), key}); };
    // Adds count names made of prefix plus a number counted from 'from', on consecutive keys
    // starting at first: ("F", F1, 15, 1) gives F1 to F15.
    auto addRun = [&table](const char *prefix, int first, int count, int from) {
        for (int i = 0; i < count; ++i)
            table.push_back({QByteArray(prefix) + QByteArray::number(from + i), first + i});
    };
    add("TAB", Tab);
    add("ENTER", Enter);
    add("ESCAPE", Escape);
    add("SPACE", Space);
    add("BACKSPACE", Backspace);
    add("UPARROW", UpArrow);
    add("DOWNARROW", DownArrow);
    add("LEFTARROW", LeftArrow);
    add("RIGHTARROW", RightArrow);
    add("ALT", Alt);
    add("CTRL", Ctrl);
    add("SHIFT", Shift);
    add("COMMAND", Command);
    add("CAPSLOCK", CapsLock);
    addRun("F", F1, 15, 1);
    add("INS", Ins);
    add("DEL", Del);
    add("PGDN", PgDn);
    add("PGUP", PgUp);
    add("HOME", Home);
    add("END", End);
    addRun("MOUSE", Mouse1, 5, 1);
    add("MWHEELUP", MouseWheelUp);
    add("MWHEELDOWN", MouseWheelDown);
    addRun("JOY", Joy1, 32, 1);
    addRun("AUX", Aux1, 16, 1);
    add("KP_HOME", KpHome);
    add("KP_UPARROW", KpUpArrow);
    add("KP_PGUP", KpPgUp);
    add("KP_LEFTARROW", KpLeftArrow);
    add("KP_5", Kp5);
    add("KP_RIGHTARROW", KpRightArrow);
    add("KP_END", KpEnd);
    add("KP_DOWNARROW", KpDownArrow);
    add("KP_PGDN", KpPgDn);
    add("KP_ENTER", KpEnter);
    add("KP_INS", KpIns);
    add("KP_DEL", KpDel);
    add("KP_SLASH", KpSlash);
    add("KP_MINUS", KpMinus);
    add("KP_PLUS", KpPlus);
    add("KP_NUMLOCK", KpNumLock);
    add("KP_STAR", KpStar);
    add("KP_EQUALS", KpEquals);
    add("PAUSE", Pause);
    // A raw semicolon would end the bind command.
    add("SEMICOLON", ';');
    // Numbered from 0, giving WORLD_0 to WORLD_95.
    addRun("WORLD_", World0, 96, 0);
    add("WINDOWS", Super);
    add("COMPOSE", Compose);
    add("MODE", Mode);
    add("HELP", Help);
    add("PRINT", Print);
    add("SYSREQ", SysReq);
    add("SCROLLOCK", ScrollLock);
    add("BREAK", Break);
    add("MENU", Menu);
    add("POWER", Power);
    add("EURO", Euro);
    add("UNDO", Undo);
    const char *pad[] = {"A",
                         "B",
                         "X",
                         "Y",
                         "BACK",
                         "GUIDE",
                         "START",
                         "LEFTSTICK_CLICK",
                         "RIGHTSTICK_CLICK",
                         "LEFTSHOULDER",
                         "RIGHTSHOULDER",
                         "DPAD_UP",
                         "DPAD_DOWN",
                         "DPAD_LEFT",
                         "DPAD_RIGHT",
                         "LEFTSTICK_LEFT",
                         "LEFTSTICK_RIGHT",
                         "LEFTSTICK_UP",
                         "LEFTSTICK_DOWN",
                         "RIGHTSTICK_LEFT",
                         "RIGHTSTICK_RIGHT",
                         "RIGHTSTICK_UP",
                         "RIGHTSTICK_DOWN",
                         "LEFTTRIGGER",
                         "RIGHTTRIGGER",
                         "MISC1",
                         "PADDLE1",
                         "PADDLE2",
                         "PADDLE3",
                         "PADDLE4",
                         "TOUCHPAD"};
    // Ties the pad names to the span of pad keys, so a pad key added without a name fails to
    // compile.
    static_assert(sizeof pad / sizeof pad[0] == Pad0Touchpad - Pad0A + 1);
    for (int i = 0; i < Pad0Touchpad - Pad0A + 1; ++i)
        add((QByteArrayLiteral("PAD0_") + pad[i]).constData(), Pad0A + i);
    return table;
}

const std::vector<Named> &table()
{
    // Built on first use and shared by every later lookup.
    static const std::vector<Named> names = makeTable();
    return names;
}

// "0x" followed by hex digits, as the engine reads it; -1 where it is not that.
int hexKey(const QByteArray &name)
{
    // Needs a lowercase "0x" and at least one digit: "0X1f" and "0x" both give -1.
    if (name.size() < 3 || name[0] != '0' || name[1] != 'x')
        return -1;
    int n = 0;
    for (qsizetype i = 2; i < name.size(); ++i) {
        const char c = lower(name[i]);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return -1;
        n = n * 16 + digit;
        // Checked after each digit, so n stays below KeyCount and a long run of digits gives -1
        // instead of growing further.
        if (n >= KeyCount)
            return -1;
    }
    return n;
}

} // namespace

int keyOf(const QByteArray &name)
{
    if (name.isEmpty())
        return noKey;
    if (name.size() == 1) {
        // A byte from 0x80 up is the key of its number, as the engine runs it; but 0xff, which
        // its signed char makes -1, is its sign for no key.
        const char c = name[0];
        if (static_cast<unsigned char>(c) >= 0x80)
            return c == '\xff' ? noKey : static_cast<unsigned char>(c);
        // Any other single byte is its own lowercase code: "A" and "a" both give 97.
        return lower(c);
    }
    if (const int hex = hexKey(name); hex >= 0)
        return hex;
    // Matched with EngineScript::sameName; the first match in table order wins.
    for (const Named &entry : table()) {
        if (EngineScript::sameName(name, entry.name))
            return entry.key;
    }
    return noKey;
}

int boundKey(const QByteArray &key)
{
    // Any one-word command does: the question is only what the line makes of the key's bytes.
    const QList<QByteArray> lines = EngineScript::lines("bind " + key + " x");
    if (lines.isEmpty())
        return noKey;
    const QList<QByteArray> arguments = EngineScript::arguments(lines.first());
    // Any other count, or a last word other than x, means the script did not keep the key's bytes
    // as one word, so nothing is bound.
    if (arguments.size() != 3 || arguments[2] != "x")
        return noKey;
    return keyOf(arguments[1]);
}

int fieldKey(const QString &text)
{
    // Encoded as the save writes it, with characters outside the code page as "?".
    return boundKey(toCp1251(text));
}

QString nameOf(int key)
{
    if (key < 0 || key >= KeyCount)
        return QString();
    // Printable ASCII other than space, quote and semicolon is written as itself; those three
    // would change how a bind line splits, so they go by name or hex.
    if (key > 32 && key < 127 && key != '"' && key != ';')
        return QString(QChar(key));
    // The first entry in table order for the key; a key with no name falls through to hex.
    for (const Named &entry : table()) {
        if (entry.key == key)
            return QString::fromLatin1(entry.name);
    }
    // Lowercase hex padded to two digits, which hexKey reads back: key 5 gives "0x05", and '"'
    // gives "0x22".
    return QStringLiteral("0x%1").arg(key, 2, 16, QLatin1Char('0'));
}

} // namespace EngineKeys
