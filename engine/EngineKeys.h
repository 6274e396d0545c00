#pragma once

#include <QString>
#include <QStringList>

// What the game engine knows of keys: its key numbers, the names its bind command takes and its
// bind list prints, and how it reads a key name. Key capture, the checks on the binding fields,
// the config reader and the tests all take keys from here.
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

} // namespace EngineKeys
