/*
 * Maps an X11 key code and the keysym its key gives without Shift to the key number the engine
 * hears. The key code is first turned into an SDL scancode through a fixed table, and the number
 * row is recognised by that scancode alone. Otherwise the keysym's character, its place in the
 * F-key range or its entry in the special-key table decides the key, and the console keys are
 * folded in last. The US table gives both directions between key codes and ASCII characters for
 * when no server layout is available.
 */
#include "platform/KeyPress.h"

#include "engine/EngineKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <iterator>

namespace KeyPress {

using namespace EngineKeys;

namespace {

// SDL's scancodes (USB usage numbers) of the Linux key codes up to the keypad's slash, as SDL
// takes them on an evdev X server: the number of a WORLD key and the number row come from here.
constexpr unsigned char sdlScancodes[] = {
    0,  41, 30,  31, 32, 33,  34,  35, 36, 37,  38,  39,  45,  46,  42,  43,  20,  26,  8,  21,
    23, 28, 24,  12, 18, 19,  47,  48, 40, 224, 4,   22,  7,   9,   10,  11,  13,  14,  15, 51,
    52, 53, 225, 49, 29, 27,  6,   25, 5,  17,  16,  54,  55,  56,  229, 85,  226, 44,  57, 58,
    59, 60, 61,  62, 63, 64,  65,  66, 67, 83,  71,  95,  96,  97,  86,  92,  93,  94,  87, 89,
    90, 91, 98,  99, 0,  148, 100, 68, 69, 135, 146, 147, 138, 136, 139, 139, 88,  228, 84,
};

int sdlScancode(quint32 x11KeyCode)
{
    // For codes below 8 the unsigned difference wraps to a huge number; the x11KeyCode >= 8 test
    // below is checked first, so code 5 gives 0 before the table is read.
    const quint32 evdev = x11KeyCode - 8;
    return x11KeyCode >= 8 && evdev < std::size(sdlScancodes) ? sdlScancodes[evdev] : 0;
}

// Scancodes sdlDigit1 to sdlDigit0 are taken as the number row 1 to 9 then 0; World keys exist
// only for scancodes up to lastWorldScancode.
constexpr int sdlDigit1 = 30, sdlDigit0 = 39, lastWorldScancode = 95;

// The character SDL gives a key for its keysym; 0 for none. Only whether it is ASCII matters
// beyond ASCII, so the legacy keysyms of other alphabets all stand for some letter.
char32_t characterOf(quint32 keysym)
{
    // Keysyms with 0x01 in the top byte carry a Unicode code point in the low 24 bits: 0x010000E9
    // gives U+00E9.
    if ((keysym & 0xff000000) == 0x01000000)
        return keysym & 0x00ffffff;
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return keysym;
    // Legacy keysyms between Latin-1 and the function block all give 0x80, and keyOfPress only
    // tests that for being non-ASCII.
    if (keysym > 0xff && keysym < 0xfe00)
        return 0x80;
    switch (keysym) {
    case XKB_KEY_BackSpace:
    case XKB_KEY_Tab:
    case XKB_KEY_Return:
    case XKB_KEY_Escape:
        // These keysyms are 0xFF00 plus the control code, so the mask gives 0x08, 0x09, 0x0D and
        // 0x1B.
        return keysym & 0xff;
    case XKB_KEY_Delete:
        return 0x7f;
    default:
        return 0;
    }
}

struct SymbolKey {
    quint32 keysym;
    int key;
};

// The keys without a character that the engine names: SDL takes them by keysym, the engine by
// SDL's key. Keypad keys keep their place whatever NumLock says.
constexpr SymbolKey symbolKeys[] = {
    {XKB_KEY_Pause, Pause},
    {XKB_KEY_Scroll_Lock, ScrollLock},
    {XKB_KEY_Sys_Req, SysReq},
    {XKB_KEY_Home, Home},
    {XKB_KEY_Left, LeftArrow},
    {XKB_KEY_Up, UpArrow},
    {XKB_KEY_Right, RightArrow},
    {XKB_KEY_Down, DownArrow},
    {XKB_KEY_Prior, PgUp},
    {XKB_KEY_Next, PgDn},
    {XKB_KEY_End, End},
    {XKB_KEY_Print, Print},
    {XKB_KEY_Insert, Ins},
    {XKB_KEY_Undo, Undo},
    {XKB_KEY_Menu, Menu},
    {XKB_KEY_Help, Help},
    {XKB_KEY_Mode_switch, Mode},
    {XKB_KEY_Num_Lock, KpNumLock},
    {XKB_KEY_KP_Enter, KpEnter},
    {XKB_KEY_KP_Home, KpHome},
    {XKB_KEY_KP_Left, KpLeftArrow},
    {XKB_KEY_KP_Up, KpUpArrow},
    {XKB_KEY_KP_Right, KpRightArrow},
    {XKB_KEY_KP_Down, KpDownArrow},
    {XKB_KEY_KP_Prior, KpPgUp},
    {XKB_KEY_KP_Next, KpPgDn},
    {XKB_KEY_KP_End, KpEnd},
    {XKB_KEY_KP_Begin, Kp5},
    {XKB_KEY_KP_Insert, KpIns},
    {XKB_KEY_KP_Delete, KpDel},
    {XKB_KEY_KP_Multiply, KpStar},
    {XKB_KEY_KP_Add, KpPlus},
    {XKB_KEY_KP_Subtract, KpMinus},
    {XKB_KEY_KP_Decimal, KpDel},
    {XKB_KEY_KP_Divide, KpSlash},
    {XKB_KEY_KP_0, KpIns},
    {XKB_KEY_KP_1, KpEnd},
    {XKB_KEY_KP_2, KpDownArrow},
    {XKB_KEY_KP_3, KpPgDn},
    {XKB_KEY_KP_4, KpLeftArrow},
    {XKB_KEY_KP_5, Kp5},
    {XKB_KEY_KP_6, KpRightArrow},
    {XKB_KEY_KP_7, KpHome},
    {XKB_KEY_KP_8, KpUpArrow},
    {XKB_KEY_KP_9, KpPgUp},
    {XKB_KEY_Shift_L, Shift},
    {XKB_KEY_Shift_R, Shift},
    {XKB_KEY_Control_L, Ctrl},
    {XKB_KEY_Control_R, Ctrl},
    {XKB_KEY_Caps_Lock, CapsLock},
    {XKB_KEY_Meta_L, Super},
    {XKB_KEY_Meta_R, Super},
    {XKB_KEY_Alt_L, Alt},
    {XKB_KEY_Alt_R, Alt},
    {XKB_KEY_ISO_Level3_Shift, Alt},
    {XKB_KEY_Super_L, Super},
    {XKB_KEY_Super_R, Super},
    {XKB_KEY_Hyper_R, Menu},
    {XKB_KEY_XF86PowerOff, Power},
};

// The engine's default console keys: it turns them into Console before any binding.
bool isConsoleKey(int key)
{
    return key == '`' || key == '~';
}

struct UsKey {
    quint32 code;
    char plain;
    char shifted;
};
constexpr UsKey usKeys[] = {
    {10, '1', '!'}, {11, '2', '@'},  {12, '3', '#'}, {13, '4', '$'}, {14, '5', '%'},
    {15, '6', '^'}, {16, '7', '&'},  {17, '8', '*'}, {18, '9', '('}, {19, '0', ')'},
    {20, '-', '_'}, {21, '=', '+'},  {24, 'q', 'Q'}, {25, 'w', 'W'}, {26, 'e', 'E'},
    {27, 'r', 'R'}, {28, 't', 'T'},  {29, 'y', 'Y'}, {30, 'u', 'U'}, {31, 'i', 'I'},
    {32, 'o', 'O'}, {33, 'p', 'P'},  {34, '[', '{'}, {35, ']', '}'}, {38, 'a', 'A'},
    {39, 's', 'S'}, {40, 'd', 'D'},  {41, 'f', 'F'}, {42, 'g', 'G'}, {43, 'h', 'H'},
    {44, 'j', 'J'}, {45, 'k', 'K'},  {46, 'l', 'L'}, {47, ';', ':'}, {48, '\'', '"'},
    {49, '`', '~'}, {51, '\\', '|'}, {52, 'z', 'Z'}, {53, 'x', 'X'}, {54, 'c', 'C'},
    {55, 'v', 'V'}, {56, 'b', 'B'},  {57, 'n', 'N'}, {58, 'm', 'M'}, {59, ',', '<'},
    {60, '.', '>'}, {61, '/', '?'},  {65, ' ', ' '}, {94, '<', '>'},
};

} // namespace

int keyOfPress(quint32 x11KeyCode, quint32 keysym)
{
    const int scancode = sdlScancode(x11KeyCode);
    // Scancode 32 gives '1' + 2 = '3', and scancode 39 gives '0', which comes after 9 on the row.
    if (scancode >= sdlDigit1 && scancode <= sdlDigit0)
        return scancode == sdlDigit0 ? '0' : '1' + (scancode - sdlDigit1);
    int key = noKey;
    if (const char32_t c = characterOf(keysym)) {
        switch (c) {
        case 0x08:
            key = Backspace;
            break;
        case 0x09:
            key = Tab;
            break;
        case 0x0d:
            key = Enter;
            break;
        case 0x1b:
            key = Escape;
            break;
        case 0x7f:
            key = Del;
            break;
        default:
            // A non-ASCII character gets the World key of the key's place, not of its symbol, and
            // only for a known scancode up to lastWorldScancode; otherwise key stays noKey.
            if (c >= 0x20 && c < 0x7f)
                key = int(c);
            else if (c >= 0x80 && scancode > 0 && scancode <= lastWorldScancode)
                key = World0 + scancode;
        }
    } else if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F15) {
        // F1 to F15 keysyms are consecutive, so F5 maps to F1 + 4.
        key = F1 + int(keysym - XKB_KEY_F1);
    } else {
        // The scan does not stop at a match, so a keysym listed twice takes its last entry; an
        // unlisted keysym leaves noKey.
        for (const SymbolKey &entry : symbolKeys) {
            if (entry.keysym == keysym)
                key = entry.key;
        }
    }
    // Since keysym is the unshifted symbol, '~' counts only on a layout whose key gives '~'
    // without Shift.
    return isConsoleKey(key) ? Console : key;
}

quint32 usKeysym(quint32 x11KeyCode, bool shifted)
{
    for (const UsKey &entry : usKeys) {
        // The char goes through uchar so the result is its byte value, which for these ASCII
        // entries is also the Latin keysym.
        if (entry.code == x11KeyCode)
            return quint32(uchar(shifted ? entry.shifted : entry.plain));
    }
    return 0;
}

quint32 usKeyCode(quint32 keysym)
{
    // All unshifted symbols are tried before any shifted one, so '<' gives code 94, where it is
    // plain, not 59, where it is shifted; ' ' gives 65.
    for (bool shifted : {false, true}) {
        for (const UsKey &entry : usKeys) {
            if (quint32(uchar(shifted ? entry.shifted : entry.plain)) == keysym)
                return entry.code;
        }
    }
    return 0;
}

} // namespace KeyPress
