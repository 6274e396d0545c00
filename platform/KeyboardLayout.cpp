/*
 * Builds the unshifted keysym of each key code from the X server's keymap through xkbcommon, and
 * falls back to the US table in KeyPress when there is no X11 connection or any setup step fails.
 * playing() takes Qt's X11 connection, compiles the keymap and reads the active layout. fromKeymap
 * then picks a layout that types Latin letters and fills the 256-entry table. It names that layout
 * preferably by the short name from the root window's rules property.
 */
#include "platform/KeyboardLayout.h"

#include "platform/KeyPress.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Deleters, so each xkbcommon object is unreferenced on every early return in playing().
struct FreeContext {
    void operator()(xkb_context *context) const { xkb_context_unref(context); }
};
struct FreeKeymap {
    void operator()(xkb_keymap *keymap) const { xkb_keymap_unref(keymap); }
};
struct FreeState {
    void operator()(xkb_state *state) const { xkb_state_unref(state); }
};

// The symbol a key gives without Shift in a layout. A key with fewer layouts than the keyboard
// wraps the number round, as the X server does by default.
xkb_keysym_t plainKeysym(xkb_keymap *keymap, xkb_keycode_t code, xkb_layout_index_t layout)
{
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, code);
    if (layouts == 0)
        return XKB_KEY_NoSymbol;
    const xkb_keysym_t *syms = nullptr;
    // Level 0 is the key without modifiers; with the modulo, layout 2 on a key with 2 layouts
    // reads layout 0.
    const int count = xkb_keymap_key_get_syms_by_level(keymap, code, layout % layouts, 0, &syms);
    return count > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

bool writesLatin(xkb_keymap *keymap, xkb_layout_index_t layout)
{
    // True as soon as any key gives a lowercase a to z without Shift in that layout.
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap);
         code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t sym = plainKeysym(keymap, code, layout);
        if (sym >= XKB_KEY_a && sym <= XKB_KEY_z)
            return true;
    }
    return false;
}

// The layouts' short names as configured ("us,ru"), from the root window's XKB rules property;
// empty where the server has none.
QStringList configuredNames(xcb_connection_t *connection)
{
    static const char atomName[] = "_XKB_RULES_NAMES";
    // only_if_exists is 1, so a server lacking the atom answers XCB_ATOM_NONE instead of creating
    // it.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, sizeof atomName - 1, atomName);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!atom || atom->atom == XCB_ATOM_NONE || !screen)
        return {};
    // The length argument counts 4-byte units, so up to 4096 bytes of the property are read.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 8)
        return {};
    // Rules, model, layouts, variants and options, each ended by a zero byte.
    const QList<QByteArray> fields =
        QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                   xcb_get_property_value_length(reply.get()))
            .split('\0');
    if (fields.size() < 3)
        return {};
    // Fields evdev, pc105 and us,ru give the list us, ru; an empty layouts field gives one empty
    // name, which fromKeymap passes over.
    return QString::fromLatin1(fields[2]).split(u',');
}

} // namespace

KeyboardLayout KeyboardLayout::us()
{
    KeyboardLayout layout;
    layout.name_ = QStringLiteral("us");
    return layout;
}

quint32 KeyboardLayout::keysym(quint32 x11KeyCode) const
{
    // A US layout has an empty table, so its answers come from the fixed US keys instead.
    if (!fromServer_)
        return KeyPress::usKeysym(x11KeyCode);
    // Codes past the 256-entry table give 0.
    return x11KeyCode < keysyms_.size() ? keysyms_[x11KeyCode] : 0;
}

KeyboardLayout KeyboardLayout::playing()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    // The XKB extension must be set up on the connection before the device and keymap calls below
    // can work.
    if (!connection
        || !xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return us();
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    // The keymap comes from the server, so no include paths or environment names are needed.
    const std::unique_ptr<xkb_context, FreeContext> context(xkb_context_new(
        xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    if (device < 0 || !context)
        return us();
    const std::unique_ptr<xkb_keymap, FreeKeymap> keymap(xkb_x11_keymap_new_from_device(
        context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return us();
    const std::unique_ptr<xkb_state, FreeState> state(
        xkb_x11_state_new_from_device(keymap.get(), connection, device));
    if (!state)
        return us();
    // The effective layout is the group the keyboard is in now, counting latched and locked
    // changes.
    return fromKeymap(keymap.get(),
                      xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE),
                      configuredNames(connection));
}

KeyboardLayout KeyboardLayout::fromKeymap(xkb_keymap *keymap, quint32 active,
                                          const QStringList &names)
{
    xkb_layout_index_t chosen = active;
    bool latin = writesLatin(keymap, chosen);
    // The loop stops at the first layout that writes Latin; if none does, chosen stays at active
    // and latin stays false.
    for (xkb_layout_index_t i = 0; !latin && i < xkb_keymap_num_layouts(keymap); ++i) {
        if (writesLatin(keymap, i)) {
            chosen = i;
            latin = true;
        }
    }

    KeyboardLayout layout;
    layout.fromServer_ = true;
    // Key codes above 255 are dropped, so every write stays inside keysyms_.
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap),
                                                       xkb_keycode_t(layout.keysyms_.size() - 1));
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= last; ++code)
        layout.keysyms_[code] = plainKeysym(keymap, code, chosen);
    if (!latin) {
        // No Latin layout at all: the letters and signs of a US keyboard on the keys the server
        // has, and its own symbols for the rest.
        for (xkb_keycode_t code = 0; code <= last; ++code) {
            // usKeysym gives 0 off the main block, so those keys keep the server's symbol.
            if (const quint32 sym = KeyPress::usKeysym(code))
                layout.keysyms_[code] = sym;
        }
        layout.name_ = QStringLiteral("us");
    } else if (chosen < xkb_layout_index_t(names.size()) && !names[chosen].isEmpty()) {
        layout.name_ = names[chosen];
    } else {
        // Without a configured short name, xkbcommon's own name for the layout is used.
        layout.name_ = QString::fromUtf8(xkb_keymap_layout_get_name(keymap, chosen));
    }
    return layout;
}
