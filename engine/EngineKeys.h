#pragma once

#include <QString>
#include <QStringList>

// What the game engine knows of keys: the numbers its input gives key presses, the names its
// bind command takes and its bind list prints, and how it reads a key name. Key capture, the
// checks on the binding fields, the config reader and the tests all take keys from here.
namespace EngineKeys {

// The engine's key numbers. Keys that give a printable ASCII character are that character in
// lower case; everything else counts on from 128.
enum Key : int {
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    Backspace = 127,
    Command = 128,
    CapsLock,
    Power,
    Pause,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alt,
    Ctrl,
    Shift,
    Ins,
    Del,
    PgDn,
    PgUp,
    Home,
    End,
    F1,
    F15 = F1 + 14,
    KpHome,
    KpUpArrow,
    KpPgUp,
    KpLeftArrow,
    Kp5,
    KpRightArrow,
    KpEnd,
    KpDownArrow,
    KpPgDn,
    KpEnter,
    KpIns,
    KpDel,
    KpSlash,
    KpMinus,
    KpPlus,
    KpNumLock,
    KpStar,
    KpEquals,
    Mouse1,
    Mouse2,
    Mouse3,
    Mouse4,
    Mouse5,
    MouseWheelDown,
    MouseWheelUp,
    Joy1,
    Aux1 = Joy1 + 32,
    World0 = Aux1 + 16,
    World95 = World0 + 95,
    Super,
    Compose,
    Mode,
    Help,
    Print,
    SysReq,
    ScrollLock,
    Break,
    Menu,
    Euro,
    Undo,
    Pad0A,
    Pad0Touchpad = Pad0A + 30,
    // The console key: never bound, whatever the bind list says.
    Console,
    KeyCount
};

constexpr int noKey = -1;

// The key a bind command takes for this name, as the engine reads it: a single character is
// that character in lower case, "0x" and hex digits a key number, anything else is looked up in
// the name table without regard to case. noKey where the engine binds nothing.
int keyOf(const QString &name);

// The key that the bind list line "bind <text> ..." binds, as the engine splits that line:
// noKey where the text is empty, would be split (white space, quotes, ";", a comment) or names
// no key.
int boundKey(const QString &text);

// The name the engine prints for a key (bindlist, its own config): a printable ASCII character
// as itself, otherwise its table name, otherwise "0x" and two hex digits.
QString nameOf(int key);

// Every name of the engine's table, in its order.
QStringList tableNames();

// The key the engine's input layer hears for a key press, as it takes it from SDL on X11: the
// number row by place, a key whose unshifted symbol is a printable ASCII character by that
// character, any other character as the WORLD key of the key's place, a special key by its
// symbol; the console key as Console. x11KeyCode is the key's place (the Linux key code plus 8,
// 0 where unknown), keysym the X11 keysym the key gives without Shift in the layout the game
// runs under. noKey where the engine hears no key.
int keyOfPress(quint32 x11KeyCode, quint32 keysym);

// Every key keyOfPress can give but Console.
QList<int> pressKeys();

// The keysym of a key of the main block on a US keyboard, without or with Shift; 0 elsewhere.
quint32 usKeysym(quint32 x11KeyCode, bool shifted = false);
// The key code of the US key that gives this character, with or without Shift; 0 for none.
quint32 usKeyCode(quint32 keysym);

} // namespace EngineKeys
