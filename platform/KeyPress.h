#pragma once

#include <QtGlobal>

// The key the game engine's input layer hears for a key press, as it takes it from SDL on X11,
// and the keys of a US keyboard, which stand in where no layout can be read.
namespace KeyPress {

// The number row by place, a key whose unshifted symbol is a printable ASCII character by that
// character, any other character as the WORLD key of the key's place, a special key by its
// symbol; the console key as EngineKeys::Console. x11KeyCode is the key's place (the Linux key
// code plus 8, 0 where unknown), keysym the X11 keysym the key gives without Shift in the layout
// the game runs under. EngineKeys::noKey where the engine hears no key.
int keyOfPress(quint32 x11KeyCode, quint32 keysym);

// The keysym of a key of the main block on a US keyboard, without or with Shift; 0 elsewhere.
quint32 usKeysym(quint32 x11KeyCode, bool shifted = false);
// The key code of the US key that gives this character, with or without Shift; 0 for none.
quint32 usKeyCode(quint32 keysym);

} // namespace KeyPress
