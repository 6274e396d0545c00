#pragma once

#include "engine/EngineKeys.h"
#include "main/KeyCapture.h"
#include "platform/KeyPress.h"
#include "platform/KeyboardLayout.h"

#include <QPoint>
#include <QStringList>

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <memory>

// Every key a key press can give but the console key, found by asking for each keysym without a
// place and for each place with a letter beyond ASCII (the WORLD keys and the number row). A key
// without Shift never gives a capital.
inline QList<int> pressKeys()
{
    QList<int> keys;
    auto take = [&keys](int key) {
        if (key != EngineKeys::noKey && key != EngineKeys::Console && !(key >= 'A' && key <= 'Z'))
            keys.append(key);
    };
    for (quint32 keysym = 0; keysym < 0x10000; ++keysym)
        take(KeyPress::keyOfPress(0, keysym));
    take(KeyPress::keyOfPress(0, XKB_KEY_XF86PowerOff));
    for (quint32 code = 0; code < 256; ++code)
        take(KeyPress::keyOfPress(code, XKB_KEY_Cyrillic_a));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Every name key capture can give: key presses, mouse buttons and wheel steps.
inline QStringList captureNames()
{
    QStringList all;
    for (const int key : pressKeys())
        all << EngineKeys::nameOf(key);
    for (const Qt::MouseButton button :
         {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton})
        all << KeyCapture::nameOf(button);
    all << KeyCapture::nameOfWheel(QPoint(0, 120)) << KeyCapture::nameOfWheel(QPoint(0, -120));
    return all;
}

// The layout the player would play with where the XKB rules build the keyboard from configured
// names ("us,ru"), the active one given by its place in the list.
inline KeyboardLayout layoutFromNames(const QString &layouts, int active)
{
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
    if (!context)
        return KeyboardLayout::us();
    const QByteArray names = layouts.toLatin1();
    const xkb_rule_names rules{nullptr, nullptr, names.constData(), nullptr, nullptr};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    if (!keymap)
        return KeyboardLayout::us();
    return KeyboardLayout::fromKeymap(keymap.get(), quint32(active), layouts.split(u','));
}
