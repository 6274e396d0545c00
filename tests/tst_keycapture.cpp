/*
 * Checks how the main window's binding fields capture a key, mouse button or wheel step and turn
 * it into the name the game engine binds. The data-driven slots feed rows to KeyCapture::nameOf,
 * either with a layout built by layoutFromNames or with KeyboardLayout::us(), and check that each
 * non-empty result is in captureNames(). The widget slots send real events to a field put into
 * capture mode by capturing(), then check its text, placeholder, focus, page and bold label. init
 * and cleanup wrap every slot in the fixture's setUp/show and tearDown. usKeysym gives the
 * engine's view of a US keyboard, which the recorded rows are compared against.
 */
#include "CaptureNames.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include "engine/EngineKeys.h"
#include "main/KeyCapture.h"
#include "platform/KeyPress.h"
#include "platform/KeyboardLayout.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

// Deleter, so that a unique_ptr releases the keymap with xkb_keymap_unref instead of delete.
struct FreeKeymap {
    void operator()(xkb_keymap *keymap) const { xkb_keymap_unref(keymap); }
};
// Deleter, so that a unique_ptr releases the state with xkb_state_unref instead of delete.
struct FreeState {
    void operator()(xkb_state *state) const { xkb_state_unref(state); }
};

// The symbol a US keyboard gives a key as the X server sees it, NumLock on or off.
quint32 usKeysym(quint32 x11KeyCode, bool numLock)
{
    // The static local is compiled on the first call and reused by every later call. The context
    // is needed only to compile the keymap, so the lambda releases it at once.
    static const std::unique_ptr<xkb_keymap, FreeKeymap> keymap = [] {
        xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        // Only the layout is named; the null rules, model, variant and options take defaults.
        // XKB_CONTEXT_NO_ENVIRONMENT_NAMES keeps environment variables from choosing these
        // defaults.
        const xkb_rule_names rules{nullptr, nullptr, "us", nullptr, nullptr};
        xkb_keymap *made = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
        return std::unique_ptr<xkb_keymap, FreeKeymap>(made);
    }();
    // If the keymap failed to compile, 0 is returned. The caller rejects that with QVERIFY(keysym
    // != 0).
    if (!keymap)
        return 0;
    // Each call gets a fresh state, so NumLock set for one key never carries into the next call.
    const std::unique_ptr<xkb_state, FreeState> state(xkb_state_new(keymap.get()));
    const xkb_mod_index_t num = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    if (numLock)
        xkb_state_update_mask(state.get(), 0, 0, xkb_mod_mask_t(1) << num, 0, 0, 0);
    // Gives 0 where the key code has no symbol in this state.
    return xkb_state_key_get_one_sym(state.get(), x11KeyCode);
}

// Both noKey and Console give the empty string, because the console key is never bound. The data
// rows therefore write "" for either one.
QString nameOfKey(int key)
{
    return key == EngineKeys::noKey || key == EngineKeys::Console ? QString()
                                                                  : EngineKeys::nameOf(key);
}

} // namespace

// Binding fields that take a key by pressing it.
class TestKeyCapture : public QObject, private MainWindowFixture
{
    Q_OBJECT

    QLineEdit *lineEdit(const char *name) const { return child<QLineEdit>(name); }

    // The weapons page with the Gauntlet field in capture mode.
    QLineEdit *capturing()
    {
        // The tests later check that capture leaves the index at 1 and the focus on this field.
        pages()->setCurrentIndex(1);
        QLineEdit *field = lineEdit("edG");
        field->setFocus(Qt::MouseFocusReason);
        // Focus is set before start so that the focus checks compare against this field.
        window->keyCapture().start(field);
        return field;
    }

    // Opens a field's context menu by the right mouse button, the Menu key or Shift+F10.
    QMenu *openMenu(QLineEdit *field, int how)
    {
        // how 0 stands for a right click, sent as the context menu event the platform would
        // produce. It is sent at (5, 5) in the field, with the matching global point.
        if (how == 0) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    field->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(field, &event);
        } else if (how == 1) {
            QTest::keyClick(field, Qt::Key_Menu);
        } else {
            QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
        }
        // Returns the menu now open, or null if none opened, so callers can QVERIFY it.
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

private slots:
    void init()
    {
        setUp();
        QVERIFY(show());
    }
    void cleanup() { tearDown(); }

    // Key presses named in a layout as the XKB rules build it, the way capture reads the X
    // server's layouts: the name the game engine gives the same press ("" where it gives none).
    void layoutNames_data()
    {
        // layouts is a comma-separated list of XKB layout names. active is the index of the active
        // one. shown is the layout name the capture reports using.
        QTest::addColumn<QString>("layouts");
        QTest::addColumn<int>("active");
        QTest::addColumn<quint32>("x11KeyCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");

        auto row = [](const char *title, const char *layouts, int active, quint32 code,
                      const char *name, const char *shown) {
            QTest::newRow(title) << QString::fromLatin1(layouts) << active << code
                                 << QString::fromLatin1(name) << QString::fromLatin1(shown);
        };
        row("us: letter", "us", 0, 24, "q", "us");
        row("us: semicolon spelled out", "us", 0, 47, "SEMICOLON", "us");
        row("us: key left of Z on a European keyboard", "us", 0, 94, "<", "us");
        // The expected name is empty, as nameOfKey gives for Console.
        row("us: the console key is never bound", "us", 0, 49, "", "us");
        row("fr: number row 1 by place", "fr", 0, 10, "1", "fr");
        row("fr: number row 5 by place", "fr", 0, 14, "5", "fr");
        row("fr: number row 6 by place", "fr", 0, 15, "6", "fr");
        row("fr: the key of A", "fr", 0, 24, "a", "fr");
        row("fr: the key of M", "fr", 0, 47, "m", "fr");
        row("fr: dead circumflex is no key", "fr", 0, 34, "", "fr");
        // Letters outside ASCII are named WORLD_ followed by a number, by the key's place.
        row("fr: u grave by place", "fr", 0, 48, "WORLD_52", "fr");
        row("de: u umlaut by place", "de", 0, 34, "WORLD_47", "de");
        row("de: sharp s by place", "de", 0, 20, "WORLD_45", "de");
        row("de: o umlaut by place", "de", 0, 47, "WORLD_51", "de");
        row("de: Z", "de", 0, 29, "z", "de");
        row("de: hash key", "de", 0, 51, "#", "de");
        row("de: dead acute is no key", "de", 0, 21, "", "de");
        row("de: AltGr", "de", 0, 108, "ALT", "de");
        // With a layout lacking Latin letters active, names and the reported layout come from the
        // Latin layout in the list, here us.
        row("ru active: ef as in the Latin layout", "ru,us", 0, 38, "a", "us");
        row("ru active: short i as in the Latin layout", "ru,us", 0, 24, "q", "us");
        row("ru active after us: ef", "us,ru", 1, 38, "a", "us");
        row("ru active before de: o umlaut key", "ru,de", 0, 47, "WORLD_51", "de");
        // A Cyrillic layout alone falls back to us, both for names and for the reported layout.
        row("ru alone: as on a US keyboard", "ru", 0, 24, "q", "us");
        row("ru alone: the key of zhe", "ru", 0, 47, "SEMICOLON", "us");
        row("windows key", "us", 0, 133, "WINDOWS", "us");
        row("right windows key", "us", 0, 134, "WINDOWS", "us");
        row("menu key", "us", 0, 135, "MENU", "us");
        row("scroll lock", "us", 0, 78, "SCROLLOCK", "us");
        row("print screen", "us", 0, 107, "PRINT", "us");
        row("pause", "us", 0, 127, "PAUSE", "us");
        row("num lock", "us", 0, 77, "KP_NUMLOCK", "us");
        row("caps lock", "us", 0, 66, "CAPSLOCK", "us");
        row("keypad 7", "us", 0, 79, "KP_HOME", "us");
        row("keypad decimal", "de", 0, 91, "KP_DEL", "de");
        row("keypad slash", "us", 0, 106, "KP_SLASH", "us");
        row("keypad enter", "us", 0, 104, "KP_ENTER", "us");
        row("keypad = is no key", "us", 0, 125, "", "us");
        row("F12", "fr", 0, 96, "F12", "fr");
        row("volume key is no key", "us", 0, 123, "", "us");
    }
    void layoutNames()
    {
        QFETCH(QString, layouts);
        QFETCH(int, active);
        QFETCH(quint32, x11KeyCode);
        QFETCH(QString, name);
        QFETCH(QString, shown);

        const KeyboardLayout layout = layoutFromNames(layouts, active);
        QCOMPARE(layout.name(), shown);
        // A Qt key of 0 with no modifiers leaves the name to the layout and the key code alone.
        QCOMPARE(KeyCapture::nameOf(layout, 0, Qt::NoModifier, x11KeyCode), name);
        // An empty name means nothing can be bound, so only non-empty names must be offered by
        // captureNames().
        if (!name.isEmpty())
            QVERIFY(captureNames().contains(name));
    }

    // Every key of a US keyboard, the keypad with NumLock off and on, as the game engine hears it
    // (recorded by the engine's key name test, which checks the record against the engine): read
    // through the X server's layout, through a layout without Latin letters (named as on a US
    // keyboard), and by Qt's key and modifiers alone, as where no layout is read from a server.
    void usKeyboardAsTheEngineHearsIt_data()
    {
        QTest::addColumn<quint32>("x11KeyCode");
        QTest::addColumn<bool>("numLock");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("name");
        // Without the record no rows can be built, so qFatal stops the whole run instead of
        // passing with no rows.
        QFile record(QStringLiteral(TORVEK_TEST_DATA "/us_key_names.txt"));
        if (!record.open(QIODevice::ReadOnly))
            qFatal("no record of the engine's key names");
        for (const QByteArray &line : record.readAll().split('\n')) {
            // "79 on KP_HOME 37 20000000": key code, NumLock, the engine's name ("(none)" where
            // the engine binds nothing), Qt's key and modifiers in hex.
            const QList<QByteArray> fields = line.split(' ');
            // Skips the empty piece after the final newline and any line without exactly five
            // fields.
            if (fields.size() != 5)
                continue;
            // The title is, for example, "79 NumLock on KP_HOME". This is the form of the tag
            // QEXPECT_FAIL names below.
            const QByteArray title = fields[0] + " NumLock " + fields[1] + " " + fields[2];
            // Worked example: "79 on KP_HOME 37 20000000" gives code 79, numLock true, key 0x37
            // (Qt::Key_7), modifiers 0x20000000 (Qt::KeypadModifier) and the name "KP_HOME".
            QTest::newRow(title.constData())
                << fields[0].toUInt() << (fields[1] == "on") << fields[3].toInt(nullptr, 16)
                << Qt::KeyboardModifiers(fields[4].toInt(nullptr, 16))
                << (fields[2] == "(none)" ? QString() : QString::fromLatin1(fields[2]));
        }
    }
    void usKeyboardAsTheEngineHearsIt()
    {
        QFETCH(quint32, x11KeyCode);
        QFETCH(bool, numLock);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, name);
        // The engine's input takes the symbol the X server gives the press in that state of
        // NumLock.
        const quint32 keysym = usKeysym(x11KeyCode, numLock);
        // A zero symbol means either the keymap failed or the key gives nothing, and then the row
        // cannot be checked.
        QVERIFY(keysym != 0);
        // This is the engine's path: the press from key code and symbol, then its name.
        QCOMPARE(nameOfKey(KeyPress::keyOfPress(x11KeyCode, keysym)), name);
        // Static, so both layouts are built once for all rows.
        static const KeyboardLayout us = layoutFromNames(QStringLiteral("us"), 0);
        static const KeyboardLayout ru = layoutFromNames(QStringLiteral("ru"), 0);
        QCOMPARE(KeyCapture::nameOf(us, key, modifiers, x11KeyCode), name);
        // The ru layout must name the keys as on a US keyboard, so it must agree with the engine
        // row for row.
        QCOMPARE(KeyCapture::nameOf(ru, key, modifiers, x11KeyCode), name);
        // On that row alone, the failure of the next comparison is expected. Abort ends the row
        // there, so the comparison with the key code is not run for it.
        QEXPECT_FAIL("125 NumLock off (none)",
                     "Qt gives the keypad's = without the keypad modifier: without a layout it "
                     "reads as the main =",
                     Abort);
        // A key code of 0 leaves the name to the Qt key and modifiers alone.
        QCOMPARE(KeyCapture::nameOf(KeyboardLayout::us(), key, modifiers, 0), name);
        QCOMPARE(KeyCapture::nameOf(KeyboardLayout::us(), key, modifiers, x11KeyCode), name);
    }

    // Where no layout is read from an X server, keys as Qt names them on a US keyboard.
    void keyNames_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("x11KeyCode");
        QTest::addColumn<QString>("name");

        const Qt::KeyboardModifiers none, keypad(Qt::KeypadModifier);
        // The default code 0 makes the name rest on the Qt key alone, and keyNames also sends such
        // rows as events.
        auto row = [&](const char *title, int key, Qt::KeyboardModifiers mods, const char *name,
                       quint32 code = 0) {
            QTest::newRow(title) << key << mods << code << QString::fromLatin1(name);
        };
        row("letter in lower case", Qt::Key_E, none, "e");
        row("shifted letter in lower case", Qt::Key_Q, Qt::ShiftModifier, "q");
        row("digit", Qt::Key_1, none, "1");
        row("bracket", Qt::Key_BracketLeft, none, "[");
        row("backslash", Qt::Key_Backslash, none, "\\");
        row("semicolon spelled out", Qt::Key_Semicolon, none, "SEMICOLON");
        row("the console key is never bound", Qt::Key_QuoteLeft, none, "");
        row("escape", Qt::Key_Escape, none, "ESCAPE");
        row("tab", Qt::Key_Tab, none, "TAB");
        // Qt reports Shift+Tab as Key_Backtab, which is still named TAB.
        row("shift+tab", Qt::Key_Backtab, Qt::ShiftModifier, "TAB");
        row("return", Qt::Key_Return, none, "ENTER");
        row("space", Qt::Key_Space, none, "SPACE");
        row("backspace", Qt::Key_Backspace, none, "BACKSPACE");
        row("arrow", Qt::Key_Left, none, "LEFTARROW");
        row("shift", Qt::Key_Shift, Qt::ShiftModifier, "SHIFT");
        row("control", Qt::Key_Control, Qt::ControlModifier, "CTRL");
        row("alt", Qt::Key_Alt, Qt::AltModifier, "ALT");
        row("right alt as AltGr", Qt::Key_AltGr, none, "ALT");
        row("caps lock", Qt::Key_CapsLock, none, "CAPSLOCK");
        row("pause", Qt::Key_Pause, none, "PAUSE");
        row("windows key", Qt::Key_Super_L, none, "WINDOWS");
        row("scroll lock", Qt::Key_ScrollLock, none, "SCROLLOCK");
        row("print screen", Qt::Key_Print, none, "PRINT");
        row("F5", Qt::Key_F5, none, "F5");
        row("F15", Qt::Key_F15, none, "F15");
        // F15 has a name but F16 has none, so F16 is named empty.
        row("F16 is no key", Qt::Key_F16, none, "");
        row("insert", Qt::Key_Insert, none, "INS");
        row("delete", Qt::Key_Delete, none, "DEL");
        row("page down", Qt::Key_PageDown, none, "PGDN");
        row("home", Qt::Key_Home, none, "HOME");
        // Keypad rows: the Qt key differs with NumLock (digit or navigation key), but with the
        // keypad modifier both give the same KP_ name.
        row("keypad 0, NumLock on", Qt::Key_0, keypad, "KP_INS");
        row("keypad 0, NumLock off", Qt::Key_Insert, keypad, "KP_INS");
        row("keypad 7, NumLock on", Qt::Key_7, keypad, "KP_HOME");
        row("keypad 7, NumLock off", Qt::Key_Home, keypad, "KP_HOME");
        row("keypad 5, NumLock on", Qt::Key_5, keypad, "KP_5");
        row("keypad 5, NumLock off", Qt::Key_Clear, keypad, "KP_5");
        row("keypad 8, NumLock off", Qt::Key_Up, keypad, "KP_UPARROW");
        row("keypad 3, NumLock off", Qt::Key_PageDown, keypad, "KP_PGDN");
        row("keypad decimal, NumLock on", Qt::Key_Period, keypad, "KP_DEL");
        row("keypad decimal as comma", Qt::Key_Comma, keypad, "KP_DEL");
        row("keypad decimal, NumLock off", Qt::Key_Delete, keypad, "KP_DEL");
        row("keypad enter", Qt::Key_Enter, keypad, "KP_ENTER");
        row("keypad slash", Qt::Key_Slash, keypad, "KP_SLASH");
        row("keypad star", Qt::Key_Asterisk, keypad, "KP_STAR");
        row("keypad minus", Qt::Key_Minus, keypad, "KP_MINUS");
        row("keypad plus", Qt::Key_Plus, keypad, "KP_PLUS");
        // With the keypad modifier, = must not be taken for the main = key.
        row("keypad = is not the main =", Qt::Key_Equal, keypad, "");
        row("num lock", Qt::Key_NumLock, none, "KP_NUMLOCK");
        row("menu key", Qt::Key_Menu, none, "MENU");
        row("right windows key", Qt::Key_Super_R, none, "WINDOWS");
        row("system request", Qt::Key_SysReq, none, "SYSREQ");
        row("help", Qt::Key_Help, none, "HELP");
        row("mode switch", Qt::Key_Mode_switch, none, "MODE");
        row("undo", Qt::Key_Undo, none, "UNDO");
        row("power", Qt::Key_PowerOff, none, "POWER");
        row("keypad enter as return", Qt::Key_Return, keypad, "KP_ENTER");
        row("multimedia key", Qt::Key_VolumeUp, none, "");
        // With key code 10, the "fr: number row 1" code, Shift+! is named by its place as "1".
        row("shifted digit by its place", Qt::Key_Exclam, Qt::ShiftModifier, "1", 10);
        // Without a key code, the same press gives "1" from the US key that carries !.
        row("shifted sign by its key", Qt::Key_Exclam, Qt::ShiftModifier, "1");
        // For each digit, the Shift+digit Qt key names the digit itself. For example, Key_3 with
        // Shift gives the title "shifted digit by its key: 3" and the name "3". name is a
        // NUL-terminated one-character string.
        for (char digit = '0'; digit <= '9'; ++digit) {
            const QByteArray title = QByteArrayLiteral("shifted digit by its key: ") + digit;
            const char name[] = {digit, 0};
            row(title.constData(), Qt::Key_0 + (digit - '0'), Qt::ShiftModifier, name);
        }
        // A letter of another alphabet is named by its place when the key code is known: code 38
        // gives "a", as in the ru rows above. Without the code it gets no name.
        row("letter of another alphabet as on a US keyboard", 0x444, none, "a", 38);
        row("letter of another alphabet without its place", 0x444, none, "");
        // The double quote has no word name, so it is named by its number in hex.
        row("double quote by the engine's number", Qt::Key_QuoteDbl, none, "0x22");
    }
    // Every name, and for keys the offscreen platform can send, the field after the key press.
    void keyNames()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, x11KeyCode);
        QFETCH(QString, name);

        QCOMPARE(KeyCapture::nameOf(KeyboardLayout::us(), key, modifiers, x11KeyCode), name);
        if (!name.isEmpty())
            QVERIFY(captureNames().contains(name));
        // Rows with a key code only check the name, because an event built here carries no native
        // key code.
        if (x11KeyCode != 0)
            return;

        // One event as the platform sends it: a modifier held with the key is already down.
        QLineEdit *field = capturing();
        // One press with no release. Any modifier is already in the event's flags, as when the key
        // was held down first.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(field, &press);
        // Where the key has no name, capture goes on: the field stays empty and keeps the prompt
        // for the us layout.
        if (name.isEmpty()) {
            QCOMPARE(window->keyCapture().capturing(), field);
            QCOMPARE(field->text(), QString());
            QCOMPARE(field->placeholderText(), KeyCapture::promptText(QStringLiteral("us")));
        } else {
            // Where the key has a name, capture ends, the field shows the name and the prompt is
            // cleared.
            QCOMPARE(window->keyCapture().capturing(), nullptr);
            QCOMPARE(field->text(), name);
            QCOMPARE(field->placeholderText(), QString());
        }
        QCOMPARE(pages()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), field);
        // Only the captured field's label is bold, with the same lbG name throughout.
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lbG")});
    }

    void mouseNames_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("left") << Qt::LeftButton << "MOUSE1";
        QTest::newRow("right") << Qt::RightButton << "MOUSE2";
        QTest::newRow("middle") << Qt::MiddleButton << "MOUSE3";
        QTest::newRow("back side button") << Qt::BackButton << "MOUSE4";
        QTest::newRow("forward side button") << Qt::ForwardButton << "MOUSE5";
        // A button with no name leaves capture running and the field empty.
        QTest::newRow("a sixth button has no name") << Qt::ExtraButton3 << "";
    }
    void mouseNames()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, name);

        QLineEdit *field = capturing();
        QTest::mouseClick(field, button);
        // The platform follows a right click with a context menu event, so one is sent here.
        // Capture must take it without opening a menu.
        if (button == Qt::RightButton) {
            // The platform follows a right click by a context menu event.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                                   field->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(field, &menu);
        }
        QCOMPARE(field->text(), name);
        // Capture continues on the field only where the button had no name.
        QCOMPARE(window->keyCapture().capturing(), name.isEmpty() ? field : nullptr);
        // A captured right click opens no menu.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void wheelSteps_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QString>("name");
        QTest::newRow("up") << QPoint(0, 120) << "MWHEELUP";
        QTest::newRow("down") << QPoint(0, -120) << "MWHEELDOWN";
        // A delta of -15, an eighth of the ±120 of the other rows, still names MWHEELDOWN: the
        // sign of the step decides the name.
        QTest::newRow("a small step down") << QPoint(0, -15) << "MWHEELDOWN";
    }
    void wheelSteps()
    {
        QFETCH(QPoint, delta);
        QFETCH(QString, name);

        QLineEdit *field = capturing();
        // The arguments are position, global position, an empty pixel delta, the angle delta of
        // the row, no buttons, no modifiers, no scroll phase and not inverted.
        QWheelEvent wheel(QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), QPoint(), delta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &wheel);
        QCOMPARE(field->text(), name);
        QCOMPARE(window->keyCapture().capturing(), nullptr);
    }

    void leavingKeepsTheText_data()
    {
        // how 0 clicks into another field, how 1 activates another window and how 2 switches the
        // page.
        QTest::addColumn<int>("how");
        QTest::newRow("click into another field") << 0;
        QTest::newRow("another program") << 1;
        QTest::newRow("page change") << 2;
    }
    void leavingKeepsTheText()
    {
        QFETCH(int, how);
        QLineEdit *field = capturing();
        QCOMPARE(field->text(), QString());
        if (how == 0) {
            QTest::mouseClick(child("edMG"), Qt::LeftButton);
        } else if (how == 1) {
            // A separate top-level window takes activation away from the main window.
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else {
            pages()->setCurrentIndex(2);
        }
        QCOMPARE(window->keyCapture().capturing(), nullptr);
        // However capture is left, it ends with "c" in the field and without the prompt
        // placeholder.
        QCOMPARE(field->text(), QStringLiteral("c"));
        QCOMPARE(field->placeholderText(), QString());

        // Capture mode is over: keys type again.
        field->setFocus(Qt::MouseFocusReason);
        // Moves the cursor to the end without selecting. F5 then goes to the field as an ordinary
        // key, inserts nothing, and the text stays "c".
        field->end(false);
        QTest::keyClick(field, Qt::Key_F5);
        QCOMPARE(field->text(), QStringLiteral("c"));
    }

    // Outside capture, the field edits as usual. Keypad Left moves before ";" and Backspace
    // deletes the 1, so "MOUSE 1;" becomes "MOUSE ;".
    void typingIsUnchanged()
    {
        pages()->setCurrentIndex(1);
        QLineEdit *field = lineEdit("edFire");
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, QStringLiteral("MOUSE 1;"));
        QTest::keyClick(field, Qt::Key_Left, Qt::KeypadModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral("MOUSE ;"));
        QCOMPARE(window->keyCapture().capturing(), nullptr);
    }

    void heldKeyTypesNothing()
    {
        QLineEdit *field = capturing();
        QTest::keyPress(field, Qt::Key_A);
        // The last argument marks this as an auto-repeat. Repeats after the first press must
        // neither be named nor typed, so the text stays "a", not "aaa".
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
        QApplication::sendEvent(field, &repeat);
        QApplication::sendEvent(field, &repeat);
        QTest::keyRelease(field, Qt::Key_A);
        QCOMPARE(field->text(), QStringLiteral("a"));
        // Capture ended with the first press, so B types normally and appends "b".
        QTest::keyClick(field, Qt::Key_B);
        QCOMPARE(field->text(), QStringLiteral("ab"));
    }

    // A field destroyed while it captures leaves capture mode with it.
    void fieldDestroyedWhileCapturing()
    {
        // A separate KeyCapture, so the window's own capture is not involved. install comes before
        // start on the field.
        KeyCapture capture;
        auto *field = new QLineEdit(window);
        capture.install(field);
        capture.start(field);
        QCOMPARE(capture.capturing(), field);
        // Deleting the field must clear capturing(), so that it never points at a destroyed field.
        delete field;
        QCOMPARE(capture.capturing(), nullptr);
    }

    void contextMenu_data()
    {
        // field is the object name, how is passed to openMenu, capture says whether the menu gains
        // the capture entry, and page is the page holding the field.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("capture");
        QTest::addColumn<int>("page");
        QTest::newRow("weapon key, right click") << "edG" << 0 << true << 1;
        QTest::newRow("fire key, Menu key") << "edFire" << 1 << true << 1;
        QTest::newRow("movement key, Shift+F10") << "edCrouch" << 2 << true << 2;
        QTest::newRow("restart key, right click") << "edSnd" << 0 << true << 3;
        QTest::newRow("config name") << "edCfgName" << 0 << false << 0;
        // The Menu key on a plain field opens its menu through the window system, which the
        // offscreen platform has not; a right click does it here.
        QTest::newRow("player name") << "edNick" << 0 << false << 4;
        QTest::newRow("number field") << "seSens" << 0 << false << 5;
        QTest::newRow("mouse speed") << "edSide" << 0 << false << 5;
    }
    void contextMenu()
    {
        QFETCH(QString, field);
        QFETCH(int, how);
        QFETCH(bool, capture);
        QFETCH(int, page);

        // Goes to the field's page first and checks that the field is on it, so the menu opens on
        // a visible field.
        visit({page});
        auto *edit = child<QLineEdit>(field);
        QVERIFY(pages()->currentWidget()->isAncestorOf(edit));
        edit->setFocus(Qt::MouseFocusReason);
        QStringList standard;
        {
            // Builds the field's standard menu to learn its action texts. The unique_ptr deletes
            // it at the end of the block, before the real menu opens.
            std::unique_ptr<QMenu> plain(edit->createStandardContextMenu());
            for (const QAction *action : plain->actions())
                standard << action->text();
        }
        QMenu *menu = openMenu(edit, how);
        if (!capture) {
            // Number fields keep their own menu, text fields the standard one.
            QVERIFY(menu);
            // Only the first action is checked, to confirm that no capture entry was added.
            QVERIFY(menu->actions().value(0)->text() != KeyCapture::menuText());
            return;
        }
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        // The capture entry and a separator come before the standard actions, which gives two more
        // actions than the standard menu.
        QCOMPARE(actions.size(), standard.size() + 2);
        QCOMPARE(actions[0]->text(), KeyCapture::menuText());
        QVERIFY(actions[1]->isSeparator());
        for (int i = 0; i < standard.size(); ++i)
            QCOMPARE(actions[i + 2]->text(), standard[i]);

        const QString old = edit->text();
        // Triggering the entry starts capture on the field, empties it and shows the us prompt.
        actions[0]->trigger();
        menu->close();
        QCOMPARE(window->keyCapture().capturing(), edit);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(edit->placeholderText(), KeyCapture::promptText(QStringLiteral("us")));
        // QTRY, because focus returns to the field only after events from the closed menu are
        // processed.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // The label's name is "lb" plus the field name without its two-letter prefix: "edFire"
        // gives "lbFire".
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lb") + field.mid(2)});
        // The first key pressed afterwards is captured, replacing the old text with "F5".
        QTest::keyClick(edit, Qt::Key_F5);
        QCOMPARE(edit->text(), QStringLiteral("F5"));
        QVERIFY(edit->text() != old);
    }

    // Tab and the page switch are keys like any other in capture mode.
    void everyKeyCounts()
    {
        QLineEdit *field = capturing();
        // Tab is captured as TAB instead of moving focus on.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->text(), QStringLiteral("TAB"));
        QCOMPARE(QApplication::focusWidget(), field);

        // Capture is started again because the Tab press ended it.
        window->keyCapture().start(field);
        // The Ctrl modifier does not change the name, and the page index stays 1.
        QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(field, &ctrlTab);
        QCOMPARE(field->text(), QStringLiteral("TAB"));
        QCOMPARE(pages()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void namesAreTheGamesOnly()
    {
        const QStringList names = captureNames();
        // Each of these names must be offered; the failure message is the name.
        for (const char *name : {"KP_NUMLOCK", "MWHEELUP", "WORLD_47", "WINDOWS", "MENU"})
            QVERIFY2(names.contains(QString::fromLatin1(name)), name);
        QVERIFY(!names.contains(QStringLiteral("`")));
        // Every key of a US keyboard that the game can bind is among them.
        for (quint32 code = 8; code < 256; ++code) {
            const int key = KeyPress::keyOfPress(code, KeyPress::usKeysym(code));
            if (key != EngineKeys::noKey && key != EngineKeys::Console)
                QVERIFY2(names.contains(EngineKeys::nameOf(key)),
                         qPrintable(QString::number(code)));
        }
        // Round trip: fieldKey of a name must give a key whose nameOf is the same name again.
        for (const QString &name : names) {
            // Every name binds the key whose name it is, written into a bind list as it is.
            const int key = EngineKeys::fieldKey(name);
            QVERIFY2(key != EngineKeys::noKey && EngineKeys::nameOf(key) == name, qPrintable(name));
        }
    }
};

TORVEK_WIDGET_TEST_MAIN(TestKeyCapture)
#include "tst_keycapture.moc"
