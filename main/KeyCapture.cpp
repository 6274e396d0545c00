#include "main/KeyCapture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

struct KeyName {
    int key;
    const char *name;
};

constexpr KeyName plainKeys[] = {
    {Qt::Key_Tab, "TAB"},
    {Qt::Key_Backtab, "TAB"},
    {Qt::Key_Return, "ENTER"},
    {Qt::Key_Enter, "KP_ENTER"},
    {Qt::Key_Escape, "ESCAPE"},
    {Qt::Key_Space, "SPACE"},
    {Qt::Key_Backspace, "BACKSPACE"},
    {Qt::Key_Up, "UPARROW"},
    {Qt::Key_Down, "DOWNARROW"},
    {Qt::Key_Left, "LEFTARROW"},
    {Qt::Key_Right, "RIGHTARROW"},
    {Qt::Key_Alt, "ALT"},
    {Qt::Key_AltGr, "ALT"},
    {Qt::Key_Control, "CTRL"},
    {Qt::Key_Shift, "SHIFT"},
    {Qt::Key_CapsLock, "CAPSLOCK"},
    {Qt::Key_Pause, "PAUSE"},
    {Qt::Key_F1, "F1"},
    {Qt::Key_F2, "F2"},
    {Qt::Key_F3, "F3"},
    {Qt::Key_F4, "F4"},
    {Qt::Key_F5, "F5"},
    {Qt::Key_F6, "F6"},
    {Qt::Key_F7, "F7"},
    {Qt::Key_F8, "F8"},
    {Qt::Key_F9, "F9"},
    {Qt::Key_F10, "F10"},
    {Qt::Key_F11, "F11"},
    {Qt::Key_F12, "F12"},
    {Qt::Key_F13, "F13"},
    {Qt::Key_F14, "F14"},
    {Qt::Key_F15, "F15"},
    {Qt::Key_Insert, "INS"},
    {Qt::Key_Delete, "DEL"},
    {Qt::Key_PageDown, "PGDN"},
    {Qt::Key_PageUp, "PGUP"},
    {Qt::Key_Home, "HOME"},
    {Qt::Key_End, "END"},
    {Qt::Key_NumLock, "KP_NUMLOCK"},
};

// The game names the keypad by position: with NumLock on or off a key keeps its name.
constexpr KeyName keypadKeys[] = {
    {Qt::Key_7, "KP_HOME"},        {Qt::Key_Home, "KP_HOME"},
    {Qt::Key_8, "KP_UPARROW"},     {Qt::Key_Up, "KP_UPARROW"},
    {Qt::Key_9, "KP_PGUP"},        {Qt::Key_PageUp, "KP_PGUP"},
    {Qt::Key_4, "KP_LEFTARROW"},   {Qt::Key_Left, "KP_LEFTARROW"},
    {Qt::Key_5, "KP_5"},           {Qt::Key_Clear, "KP_5"},
    {Qt::Key_6, "KP_RIGHTARROW"},  {Qt::Key_Right, "KP_RIGHTARROW"},
    {Qt::Key_1, "KP_END"},         {Qt::Key_End, "KP_END"},
    {Qt::Key_2, "KP_DOWNARROW"},   {Qt::Key_Down, "KP_DOWNARROW"},
    {Qt::Key_3, "KP_PGDN"},        {Qt::Key_PageDown, "KP_PGDN"},
    {Qt::Key_0, "KP_INS"},         {Qt::Key_Insert, "KP_INS"},
    {Qt::Key_Period, "KP_DEL"},    {Qt::Key_Comma, "KP_DEL"},
    {Qt::Key_Delete, "KP_DEL"},    {Qt::Key_Enter, "KP_ENTER"},
    {Qt::Key_Return, "KP_ENTER"},  {Qt::Key_Slash, "KP_SLASH"},
    {Qt::Key_Minus, "KP_MINUS"},   {Qt::Key_Plus, "KP_PLUS"},
    {Qt::Key_Asterisk, "KP_STAR"}, {Qt::Key_NumLock, "KP_NUMLOCK"},
};

// The game names a key by the character it gives unshifted, letters in lower case. A double
// quote it cannot read back from a script.
bool isCharacterName(int key)
{
    return key > 0x20 && key < 0x7F && key != '"' && !(key >= 'A' && key <= 'Z');
}

// X11 key codes of the main block on a US keyboard, row by row: for a key held with Shift, or on
// a layout whose letters are not Latin, the game hears the key by its place.
struct Position {
    quint32 code;
    char key;
};
constexpr Position positions[] = {
    {49, '`'}, {10, '1'},  {11, '2'}, {12, '3'}, {13, '4'},  {14, '5'}, {15, '6'}, {16, '7'},
    {17, '8'}, {18, '9'},  {19, '0'}, {20, '-'}, {21, '='},  {24, 'q'}, {25, 'w'}, {26, 'e'},
    {27, 'r'}, {28, 't'},  {29, 'y'}, {30, 'u'}, {31, 'i'},  {32, 'o'}, {33, 'p'}, {34, '['},
    {35, ']'}, {51, '\\'}, {38, 'a'}, {39, 's'}, {40, 'd'},  {41, 'f'}, {42, 'g'}, {43, 'h'},
    {44, 'j'}, {45, 'k'},  {46, 'l'}, {47, ';'}, {48, '\''}, {52, 'z'}, {53, 'x'}, {54, 'c'},
    {55, 'v'}, {56, 'b'},  {57, 'n'}, {58, 'm'}, {59, ','},  {60, '.'}, {61, '/'},
};

struct ButtonName {
    Qt::MouseButton button;
    const char *name;
};
constexpr ButtonName buttons[] = {
    {Qt::LeftButton, "MOUSE1"}, {Qt::RightButton, "MOUSE2"},   {Qt::MiddleButton, "MOUSE3"},
    {Qt::BackButton, "MOUSE4"}, {Qt::ForwardButton, "MOUSE5"},
};

constexpr const char *wheelUp = "MWHEELUP";
constexpr const char *wheelDown = "MWHEELDOWN";

template <std::size_t N> const char *lookUp(const KeyName (&table)[N], int key)
{
    for (const KeyName &entry : table) {
        if (entry.key == key)
            return entry.name;
    }
    return nullptr;
}

QString characterName(char c)
{
    // ";" would end the bind command.
    return c == ';' ? QStringLiteral("SEMICOLON") : QString(QChar::fromLatin1(c));
}

} // namespace

KeyCapture::KeyCapture(QObject *parent) : QObject(parent) {}

QString KeyCapture::menuText()
{
    return QStringLiteral("Нажать клавишу…");
}

QString KeyCapture::promptText()
{
    return QStringLiteral("Нажмите клавишу или кнопку мыши…");
}

void KeyCapture::install(QLineEdit *field)
{
    field->installEventFilter(this);
    connect(field, &QObject::destroyed, this, [this](QObject *gone) {
        if (gone == field_)
            field_ = nullptr;
    });
}

QString KeyCapture::nameOf(const QKeyEvent &event)
{
    // Only there the native scan code is the X11 key code, the key's place on the keyboard.
    const QString platform = QGuiApplication::platformName();
    const bool xkb = platform == u"xcb" || platform.startsWith(u"wayland");
    return nameOf(event.key(), event.modifiers(), xkb ? event.nativeScanCode() : 0);
}

QString KeyCapture::nameOf(int key, Qt::KeyboardModifiers modifiers, quint32 x11KeyCode)
{
    if (modifiers & Qt::KeypadModifier) {
        if (const char *name = lookUp(keypadKeys, key))
            return QString::fromLatin1(name);
    }
    if (const char *name = lookUp(plainKeys, key))
        return QString::fromLatin1(name);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return characterName(char('a' + (key - Qt::Key_A)));
    const Position *place =
        std::find_if(std::begin(positions), std::end(positions),
                     [x11KeyCode](const Position &p) { return p.code == x11KeyCode; });
    const bool known = place != std::end(positions);
    if (known && (modifiers & Qt::ShiftModifier))
        return characterName(place->key);
    if (isCharacterName(key))
        return characterName(char(key));
    return known ? characterName(place->key) : QString();
}

QString KeyCapture::nameOf(Qt::MouseButton button)
{
    for (const ButtonName &entry : buttons) {
        if (entry.button == button)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

QString KeyCapture::nameOfWheel(QPoint angleDelta)
{
    if (angleDelta.y() > 0)
        return QString::fromLatin1(wheelUp);
    if (angleDelta.y() < 0)
        return QString::fromLatin1(wheelDown);
    return QString();
}

QStringList KeyCapture::names()
{
    QStringList all;
    for (const KeyName &entry : plainKeys)
        all << QString::fromLatin1(entry.name);
    for (const KeyName &entry : keypadKeys)
        all << QString::fromLatin1(entry.name);
    for (int c = 0; c < 0x80; ++c) {
        if (isCharacterName(c))
            all << characterName(char(c));
    }
    for (const ButtonName &entry : buttons)
        all << QString::fromLatin1(entry.name);
    all << QString::fromLatin1(wheelUp) << QString::fromLatin1(wheelDown);
    all.removeDuplicates();
    return all;
}

void KeyCapture::start(QLineEdit *field)
{
    if (field_)
        stop();
    field_ = field;
    oldText_ = field->text();
    oldPrompt_ = field->placeholderText();
    heldKey_ = 0;
    field->setPlaceholderText(promptText());
    field->clear();
    field->setFocus(Qt::OtherFocusReason);
}

void KeyCapture::take(const QString &name)
{
    QLineEdit *field = field_;
    field_ = nullptr;
    field->setPlaceholderText(oldPrompt_);
    field->setText(name);
}

void KeyCapture::stop()
{
    take(oldText_);
}

void KeyCapture::showMenu(QLineEdit *field, const QPoint &globalPos)
{
    QMenu *menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *capture = new QAction(menuText(), menu);
    QAction *first = menu->actions().value(0);
    menu->insertAction(first, capture);
    menu->insertSeparator(first);
    connect(capture, &QAction::triggered, this, [this, field] { start(field); });
    menu->popup(globalPos);
}

bool KeyCapture::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field) {
        // A field being destroyed is no field any more: nothing is left to restore.
        if (watched == field_)
            field_ = nullptr;
        return false;
    }
    if (event->type() == QEvent::ContextMenu) {
        if (menuSwallowed_ == watched || field_ == watched) {
            menuSwallowed_ = nullptr;
            return true;
        }
        showMenu(field, static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        menuSwallowed_ = nullptr;

    if (watched != field_) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Qt opens the menu by the Menu key alone; Shift+F10 is the other usual way.
            const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
            if (menuKey || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
                const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                showMenu(field, field->mapToGlobal(cursor.bottomLeft()));
                return true;
            }
            if (key->isAutoRepeat() && key->key() == heldKey_)
                return true;
            heldKey_ = 0;
        }
        return false;
    }

    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every key belongs to the field now, shortcuts and mnemonics too.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString name = nameOf(*key);
        if (name.isEmpty()) {
            QApplication::beep();
        } else {
            heldKey_ = key->key();
            take(name);
        }
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        const QString name = nameOf(button);
        if (name.isEmpty()) {
            QApplication::beep();
        } else {
            if (button == Qt::RightButton)
                menuSwallowed_ = watched;
            take(name);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    case QEvent::Wheel: {
        const QString name = nameOfWheel(static_cast<QWheelEvent *>(event)->angleDelta());
        if (!name.isEmpty())
            take(name);
        return true;
    }
    case QEvent::FocusOut:
        stop();
        return false;
    default:
        return false;
    }
}
