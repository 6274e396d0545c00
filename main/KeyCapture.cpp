/*
 * Turns Qt key, mouse-button and wheel events into the engine's key names, and runs a capture mode
 * on one line edit at a time. The event filter is installed on each binding field. It opens a
 * context menu with a capture entry, from a right click, the Menu key or Shift+F10. start() saves
 * the field's text and prompt, clears the field and turns input methods off. While field_ is that
 * field, the next nameable press or wheel step is written in by take(), which ends capture. Losing
 * focus ends it through stop(), which puts the old text back. A key's name comes from the playing
 * layout's keysym when that layout was read from the X server; otherwise usKey() maps it as on a
 * US keyboard.
 */
#include "main/KeyCapture.h"

#include "engine/EngineKeys.h"
#include "platform/KeyPress.h"
#include "platform/KeyboardLayout.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// One Qt key code with the keysym that stands for it.
struct QtKey {
    int key;
    quint32 keysym;
};

// Where no layout is read from the X server, Qt's name of a key stands for the key a US
// keyboard gives it.
constexpr QtKey plainKeys[] = {
    {Qt::Key_Tab, XKB_KEY_Tab},
    {Qt::Key_Backtab, XKB_KEY_Tab},
    {Qt::Key_Return, XKB_KEY_Return},
    {Qt::Key_Enter, XKB_KEY_KP_Enter},
    {Qt::Key_Escape, XKB_KEY_Escape},
    {Qt::Key_Backspace, XKB_KEY_BackSpace},
    {Qt::Key_Up, XKB_KEY_Up},
    {Qt::Key_Down, XKB_KEY_Down},
    {Qt::Key_Left, XKB_KEY_Left},
    {Qt::Key_Right, XKB_KEY_Right},
    {Qt::Key_Alt, XKB_KEY_Alt_L},
    {Qt::Key_AltGr, XKB_KEY_ISO_Level3_Shift},
    {Qt::Key_Control, XKB_KEY_Control_L},
    {Qt::Key_Shift, XKB_KEY_Shift_L},
    {Qt::Key_Meta, XKB_KEY_Meta_L},
    {Qt::Key_Super_L, XKB_KEY_Super_L},
    {Qt::Key_Super_R, XKB_KEY_Super_R},
    {Qt::Key_Menu, XKB_KEY_Menu},
    {Qt::Key_CapsLock, XKB_KEY_Caps_Lock},
    {Qt::Key_NumLock, XKB_KEY_Num_Lock},
    {Qt::Key_ScrollLock, XKB_KEY_Scroll_Lock},
    {Qt::Key_Pause, XKB_KEY_Pause},
    {Qt::Key_Print, XKB_KEY_Print},
    {Qt::Key_SysReq, XKB_KEY_Sys_Req},
    {Qt::Key_Help, XKB_KEY_Help},
    {Qt::Key_Mode_switch, XKB_KEY_Mode_switch},
    {Qt::Key_Undo, XKB_KEY_Undo},
    {Qt::Key_PowerOff, XKB_KEY_XF86PowerOff},
    {Qt::Key_Insert, XKB_KEY_Insert},
    {Qt::Key_Delete, XKB_KEY_Delete},
    {Qt::Key_PageDown, XKB_KEY_Next},
    {Qt::Key_PageUp, XKB_KEY_Prior},
    {Qt::Key_Home, XKB_KEY_Home},
    {Qt::Key_End, XKB_KEY_End},
};

// Qt names a keypad key by what NumLock makes of it; the keysyms are those without NumLock. Enter
// and NumLock stand in the table above with their keypad keysyms.
constexpr QtKey keypadKeys[] = {
    {Qt::Key_7, XKB_KEY_KP_Home},        {Qt::Key_Home, XKB_KEY_KP_Home},
    {Qt::Key_8, XKB_KEY_KP_Up},          {Qt::Key_Up, XKB_KEY_KP_Up},
    {Qt::Key_9, XKB_KEY_KP_Prior},       {Qt::Key_PageUp, XKB_KEY_KP_Prior},
    {Qt::Key_4, XKB_KEY_KP_Left},        {Qt::Key_Left, XKB_KEY_KP_Left},
    {Qt::Key_5, XKB_KEY_KP_Begin},       {Qt::Key_Clear, XKB_KEY_KP_Begin},
    {Qt::Key_6, XKB_KEY_KP_Right},       {Qt::Key_Right, XKB_KEY_KP_Right},
    {Qt::Key_1, XKB_KEY_KP_End},         {Qt::Key_End, XKB_KEY_KP_End},
    {Qt::Key_2, XKB_KEY_KP_Down},        {Qt::Key_Down, XKB_KEY_KP_Down},
    {Qt::Key_3, XKB_KEY_KP_Next},        {Qt::Key_PageDown, XKB_KEY_KP_Next},
    {Qt::Key_0, XKB_KEY_KP_Insert},      {Qt::Key_Insert, XKB_KEY_KP_Insert},
    {Qt::Key_Period, XKB_KEY_KP_Delete}, {Qt::Key_Comma, XKB_KEY_KP_Delete},
    {Qt::Key_Delete, XKB_KEY_KP_Delete}, {Qt::Key_Return, XKB_KEY_KP_Enter},
    {Qt::Key_Slash, XKB_KEY_KP_Divide},  {Qt::Key_Minus, XKB_KEY_KP_Subtract},
    {Qt::Key_Plus, XKB_KEY_KP_Add},      {Qt::Key_Asterisk, XKB_KEY_KP_Multiply},
    {Qt::Key_Equal, XKB_KEY_KP_Equal},
};

// Returns 0 when the key is not in the table, and callers take 0 as "not found".
template <std::size_t N> quint32 lookUp(const QtKey (&table)[N], int key)
{
    for (const QtKey &entry : table) {
        if (entry.key == key)
            return entry.keysym;
    }
    return 0;
}

// The engine's key for a key press where no layout is known: Qt's character of an unshifted key
// stands for the layout's, anything else is taken as on a US keyboard.
int usKey(int key, Qt::KeyboardModifiers modifiers, quint32 x11KeyCode)
{
    // Keypad keys are looked up first, so a keypad 7 becomes KP_Home and not the digit 7.
    if (modifiers & Qt::KeypadModifier) {
        if (const quint32 keysym = lookUp(keypadKeys, key))
            return KeyPress::keyOfPress(x11KeyCode, keysym);
    }
    if (const quint32 keysym = lookUp(plainKeys, key))
        return KeyPress::keyOfPress(x11KeyCode, keysym);
    // F-keys run in order in both Qt and xkbcommon, so Key_F5 maps to XKB_KEY_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return KeyPress::keyOfPress(x11KeyCode, XKB_KEY_F1 + quint32(key - Qt::Key_F1));
    // Printable ASCII, 0x20 to 0x7e; for these, Qt's key code is the character.
    const bool ascii = key >= 0x20 && key < 0x7f;
    // Qt names a letter by its capital.
    const quint32 keysym = key >= 'A' && key <= 'Z' ? quint32(key | 0x20) : quint32(key);
    // An unshifted printable key is taken as the character Qt reports.
    if (ascii && !(modifiers & Qt::ShiftModifier))
        return KeyPress::keyOfPress(x11KeyCode, keysym);
    // A shifted or non-ASCII key falls back to the keysym that the US layout puts on this key
    // code, when a code is known.
    if (const quint32 plain = KeyPress::usKeysym(x11KeyCode))
        return KeyPress::keyOfPress(x11KeyCode, plain);
    // Without a usable code, the US key code that gives this character is looked up, and its
    // unshifted US keysym names the key.
    if (const quint32 code = ascii ? KeyPress::usKeyCode(keysym) : 0)
        return KeyPress::keyOfPress(code, KeyPress::usKeysym(code));
    return EngineKeys::noKey;
}

QString nameOfKey(int key)
{
    // noKey and Console both give an empty name, so capture beeps and keeps waiting for another
    // key.
    if (key == EngineKeys::noKey || key == EngineKeys::Console)
        return QString();
    return EngineKeys::nameOf(key);
}

struct ButtonKey {
    Qt::MouseButton button;
    int key;
};
// Only these five buttons have engine names; any other button gets an empty name.
constexpr ButtonKey buttons[] = {
    {Qt::LeftButton, EngineKeys::Mouse1},    {Qt::RightButton, EngineKeys::Mouse2},
    {Qt::MiddleButton, EngineKeys::Mouse3},  {Qt::BackButton, EngineKeys::Mouse4},
    {Qt::ForwardButton, EngineKeys::Mouse5},
};

} // namespace

KeyCapture::KeyCapture(QObject *parent) : QObject(parent) {}

QString KeyCapture::menuText()
{
    return QStringLiteral("Нажать клавишу…");
}

QString KeyCapture::promptText(const QString &layout)
{
    return QStringLiteral("Нажми клавишу (%1)…").arg(layout);
}

void KeyCapture::install(QLineEdit *field)
{
    field->installEventFilter(this);
}

QString KeyCapture::nameOf(const QKeyEvent &event)
{
    // Only there the native scan code is the X11 key code, the key's place on the keyboard.
    const QString platform = QGuiApplication::platformName();
    // Only xcb and Wayland report the X11 key code as the native scan code; elsewhere 0 selects
    // the US mapping.
    const bool xkb = platform == u"xcb" || platform.startsWith(u"wayland");
    return nameOf(KeyboardLayout::playing(), event.key(), event.modifiers(),
                  xkb ? event.nativeScanCode() : 0);
}

QString KeyCapture::nameOf(const KeyboardLayout &layout, int key, Qt::KeyboardModifiers modifiers,
                           quint32 x11KeyCode)
{
    // Modifiers are not passed on here, so Shift+1 names the same key as 1: the key's place
    // decides, as in the game.
    if (layout.fromServer() && x11KeyCode != 0)
        return nameOfKey(KeyPress::keyOfPress(x11KeyCode, layout.keysym(x11KeyCode)));
    return nameOfKey(usKey(key, modifiers, x11KeyCode));
}

QString KeyCapture::nameOf(Qt::MouseButton button)
{
    for (const ButtonKey &entry : buttons) {
        if (entry.button == button)
            return EngineKeys::nameOf(entry.key);
    }
    return QString();
}

QString KeyCapture::nameOfWheel(QPoint angleDelta)
{
    // A positive y is a step away from the player, which is wheel up. A purely horizontal step has
    // y 0 and gives an empty name.
    if (angleDelta.y() > 0)
        return EngineKeys::nameOf(EngineKeys::MouseWheelUp);
    if (angleDelta.y() < 0)
        return EngineKeys::nameOf(EngineKeys::MouseWheelDown);
    return QString();
}

void KeyCapture::start(QLineEdit *field)
{
    // Only one field captures at a time; the previous one gets its old text back.
    if (field_)
        stop();
    field_ = field;
    oldText_ = field->text();
    oldPrompt_ = field->placeholderText();
    // heldKey_ is reset so that no auto-repeat is swallowed from an earlier capture.
    heldKey_ = 0;
    field->setPlaceholderText(promptText(KeyboardLayout::playing().name()));
    // The cleared field shows the prompt, which names the playing layout.
    field->clear();
    field->setFocus(Qt::OtherFocusReason);
    // The input method queries ImEnabled again, and the filter answers false while capturing.
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void KeyCapture::take(const QString &name)
{
    QLineEdit *field = field_;
    // Capture ends before the new text goes in, so every event that follows is handled as outside
    // capture.
    field_ = nullptr;
    field->setPlaceholderText(oldPrompt_);
    field->setText(name);
    // With field_ now null, the next ImEnabled query is passed on, and input methods work again.
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void KeyCapture::stop()
{
    // Ending capture without a key puts back the text the field had at start().
    take(oldText_);
}

void KeyCapture::showMenu(QLineEdit *field, const QPoint &globalPos)
{
    QMenu *menu = field->createStandardContextMenu();
    // The menu deletes itself when closed, so repeated openings do not pile up menus.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *capture = new QAction(menuText(), menu);
    // With no actions, value(0) is null, and insertAction() with null appends the capture entry.
    QAction *first = menu->actions().value(0);
    menu->insertAction(first, capture);
    menu->insertSeparator(first);
    connect(capture, &QAction::triggered, this, [this, field] { start(field); });
    menu->popup(globalPos);
}

bool KeyCapture::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    // A field being destroyed is no line edit any more; field_ lets go of it by itself.
    if (!field)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        // A context menu that follows a right click captured as MOUSE2, or that arrives during
        // capture, is eaten. The flag is cleared so that the next right click opens the menu
        // again.
        if (menuSwallowed_ == watched || field_ == watched) {
            menuSwallowed_ = nullptr;
            return true;
        }
        // Returning true stops the line edit from showing its own menu as well.
        showMenu(field, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // Any later press clears a swallow flag that no context menu consumed, so it cannot eat a menu
    // asked for later.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        menuSwallowed_ = nullptr;

    if (watched != field_) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Qt opens the menu by the Menu key alone; Shift+F10 is the other usual way.
            const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
            if (menuKey || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                // From the keyboard, the menu opens below the text cursor rather than at the
                // mouse.
                const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                showMenu(field, field->mapToGlobal(cursor.bottomLeft()));
                return true;
            }
            // Holding the key just captured must not type it into the field that now has its name;
            // any other press ends this.
            if (key->isAutoRepeat() && key->key() == heldKey_)
                return true;
            heldKey_ = 0;
        }
        return false;
    }

    switch (event->type()) {
    // Accepting ShortcutOverride makes the key arrive as a KeyPress here instead of firing a
    // window shortcut.
    case QEvent::ShortcutOverride:
        // Every key belongs to the field now, shortcuts and mnemonics too.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString name = nameOf(*key);
        // A key without an engine name beeps and leaves capture on.
        if (name.isEmpty()) {
            QApplication::beep();
        } else {
            // Qt's key code is kept for comparison with the auto-repeats that follow.
            heldKey_ = key->key();
            take(name);
        }
        return true;
    }
    // Releases and composed input are eaten so that nothing is typed into the field.
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    case QEvent::InputMethodQuery: {
        // Keys go to capture as pressed: no input method composes them, a dead key included.
        auto *query = static_cast<QInputMethodQueryEvent *>(event);
        // Queries that do not ask about ImEnabled get the line edit's usual answers.
        if (!(query->queries() & Qt::ImEnabled))
            return false;
        query->setValue(Qt::ImEnabled, false);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        const QString name = nameOf(button);
        if (name.isEmpty()) {
            QApplication::beep();
        } else {
            // A right click would also open the context menu; the flag makes that menu be eaten.
            if (button == Qt::RightButton)
                menuSwallowed_ = watched;
            take(name);
        }
        return true;
    }
    // Eaten so that the line edit neither moves its cursor nor selects text while capturing.
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    case QEvent::Wheel: {
        const QString name = nameOfWheel(static_cast<QWheelEvent *>(event)->angleDelta());
        // A step with y 0 names nothing and leaves capture on.
        if (!name.isEmpty())
            take(name);
        return true;
    }
    case QEvent::FocusOut:
        // The event is still passed on so that the line edit handles its own focus out.
        stop();
        return false;
    default:
        return false;
    }
}
