#pragma once

#include <QString>
#include <QStringList>

#include <array>

struct xkb_keymap;

// The keyboard layout the game hears keys in: what each key gives without Shift. On an X server
// it is read from the server's keyboard; elsewhere it is a US keyboard.
class KeyboardLayout
{
public:
    // The layout the player plays with: the active one, unless it writes no Latin letters (the
    // game's console needs them), then the first configured layout that does, else US.
    static KeyboardLayout playing();
    // The same choice among the layouts of a keymap, the active one given by its place, with the
    // short names they are configured by.
    static KeyboardLayout fromKeymap(xkb_keymap *keymap, quint32 active, const QStringList &names);
    static KeyboardLayout us();

    // The short name the layout is configured by ("us", "de").
    QString name() const { return name_; }
    // The X11 keysym a key gives without Shift; 0 where it gives none.
    quint32 keysym(quint32 x11KeyCode) const;
    // Whether the key codes of key events are places on this layout's keyboard.
    bool fromServer() const { return fromServer_; }

private:
    QString name_;
    bool fromServer_ = false;
    std::array<quint32, 256> keysyms_{};
};
