#pragma once

#include <QByteArray>
#include <QString>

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

// The key a bind command takes for this name, as the engine reads its bytes: a single character
// is that character in lower case, "0x" and hex digits a key number, anything else is looked up
// in the name table, ASCII letters matched in either case. noKey where the engine binds nothing.
int keyOf(const QByteArray &name);

// The key that "bind <key> <command>" binds to the command, as the engine cuts and splits that
// line, given the bytes written for <key>: noKey where they name no key or where the line would
// not bind the command to it (empty, more than one word, a ";", a quote or a comment).
int boundKey(const QByteArray &key);

// The key a binding field's text binds once the bind list holds it in the code page it is
// written in: "Fй" binds F, "ü" is written and bound as "?".
int fieldKey(const QString &text);

// The name the engine prints for a key (bindlist, its own config): a printable ASCII character
// as itself, otherwise its table name, otherwise "0x" and two hex digits.
QString nameOf(int key);

} // namespace EngineKeys
