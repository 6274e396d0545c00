/*
 * Tests a SpinEdit, a line edit whose integer text can be stepped by arrow keys or by its up and
 * down buttons, and which emits refused when it turns input away. init builds a fresh window for
 * every test function and every data row: four fields configured from fieldSetups and a plain
 * QLineEdit, other_, that takes focus away from them. The tests drive the fields with key clicks,
 * input-method commits, clipboard pastes, button clicks and focus changes. They then compare the
 * text and the number of refused signals. Some rows change the default locale, and cleanup
 * restores the locale that initTestCase saved.
 */
#include "platform/SpinEdit.h"

#include "TestMain.h"
#include "platform/LineBreakValidator.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each row sets up one field: the object name that field() looks it up by, its limits, its step,
// its length limit and the text it starts with.
struct FieldSetup {
    const char *name;
    int min;
    int max;
    int increment;
    int maxLength;
    const char *text;
};

// The three kinds of number field in the main window, and one without a length limit for texts
// too long for any of them.
const FieldSetup fieldSetups[] = {
    {"seSens", 1, 100, 1, 3, "7"},
    {"edView", 10, 100, 5, 3, "100"},
    {"edRail", 0, 10000, 1, 5, "50"},
    {"edWide", -50, 50, 1, 32767, "0"},
};

// One and a half in the locale's own writing: decimal text, not integer text.
QString oneAndAHalf()
{
    // QLocale() is the default locale that a test row has set, so this gives "1.5" under C and
    // "1,5" under ru_RU.
    return u"1"_s + QLocale().decimalPoint() + u"5"_s;
}

// Key by key, as a keyboard delivers them; the key code matters less than the text to a line edit.
void type(QWidget *widget, const QString &text)
{
    // For digits and Latin letters, the uppercased code point is the Qt key code, so 'a' gives
    // Key_A with the text "a". Other characters get a code that names no key, and their text
    // carries the character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

} // namespace

class SpinEditTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every test function and every data row, so each row starts with unfocused fields
    // that hold their definition text.
    void init();
    void cleanup();

    void definitionTextShownAsGiven();
    void typing_data();
    void typing();
    void enterIsRefused();
    void controlKeysEdit();
    void inputMethodCommit();
    void paste_data();
    void paste();
    void stepping_data();
    void stepping();
    void readOnlyFieldDoesNotStep();
    void leaving_data();
    void leaving();
    void windowDeactivationIsNoExit();
    void popupIsNoExit();
    void buttonPressFocusesFieldBeforeStepping();
    void buttonHeldRepeats();
    void buttonLayout();

private:
    // Aborts the whole run if the name is missing, because a null field would crash the test at
    // the first use anyway.
    SpinEdit *field(const QString &name) const;
    // Selects the whole text of the focused field and deletes it.
    void clear(SpinEdit *edit);
    // Moves focus to other_ with the Tab reason, which is the exit that the leaving rows show
    // applies the limits.
    void leave();

    // Owns every widget of the window, other_ included, and is reset in cleanup so no state passes
    // from one row to the next.
    std::unique_ptr<QWidget> window_;
    // Not owning; valid only between init and cleanup, while window_ exists.
    QLineEdit *other_ = nullptr;
    QLocale savedLocale_;
};

void SpinEditTest::initTestCase()
{
    // Saved once, because typing sets the default locale per row and cleanup must put it back.
    savedLocale_ = QLocale();
}

void SpinEditTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 200);
    // The main window keeps every line edit on one line this way.
    auto *lineBreaks = new LineBreakValidator(window_.get());
    // Fields stack 30 px apart at y = 10, 40, 70 and 100, and other_ sits below them at 130.
    int y = 10;
    for (const FieldSetup &setup : fieldSetups) {
        // In the order the generated window code sets them.
        auto *edit = new SpinEdit(window_.get());
        edit->setObjectName(QString::fromLatin1(setup.name));
        edit->setGeometry(10, y, 121, 22);
        edit->setText(QString::fromLatin1(setup.text));
        edit->setMaxLength(setup.maxLength);
        edit->setMinValue(setup.min);
        edit->setMaxValue(setup.max);
        edit->setIncrement(setup.increment);
        edit->setValidator(lineBreaks);
        y += 30;
    }
    other_ = new QLineEdit(window_.get());
    other_->setGeometry(10, y, 121, 21);
    window_->show();
    // The window must be active for setFocus to give real focus and for focus-out events to reach
    // the fields; the QVERIFY fails the row if it never gets there.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void SpinEditTest::cleanup()
{
    // Destroys the widgets before the locale goes back, so no field sees the restored locale.
    window_.reset();
    QLocale::setDefault(savedLocale_);
}

SpinEdit *SpinEditTest::field(const QString &name) const
{
    auto *edit = window_->findChild<SpinEdit *>(name);
    if (!edit)
        qFatal("no field %s", qPrintable(name));
    return edit;
}

void SpinEditTest::clear(SpinEdit *edit)
{
    // Clearing by keys, not by setText, leaves the field focused and empty, ready for the typed
    // keys.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}

void SpinEditTest::leave()
{
    other_->setFocus(Qt::TabFocusReason);
}

void SpinEditTest::definitionTextShownAsGiven()
{
    QCOMPARE(field(QStringLiteral("seSens"))->text(), QStringLiteral("7"));
    // Limits set after the text do not touch it, whatever it holds.
    auto *edit = new SpinEdit(window_.get());
    // The text 250 is above the maximum, and the minimum 120 is even set above the maximum of 100;
    // the text still stays as it was given.
    edit->setText(QStringLiteral("250"));
    edit->setMaxValue(100);
    edit->setMinValue(120);
    QCOMPARE(edit->text(), QStringLiteral("250"));
}

void SpinEditTest::typing_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    // How many times refused must fire while the keys are typed.
    QTest::addColumn<int>("refusals");

    const QString sens = QStringLiteral("seSens");
    const QString rail = QStringLiteral("edRail");
    const QString c = QStringLiteral("C");
    const QString ru = QStringLiteral("ru_RU");
    QTest::newRow("digits") << sens << c << u"123"_s << u"123"_s << 0;
    // Signs are accepted at any place while typing; the text is only judged on leaving, where
    // "--5" is kept too.
    QTest::newRow("signs anywhere") << rail << c << u"+-5-+"_s << u"+-5-+"_s << 0;
    QTest::newRow("letter") << sens << c << u"a"_s << u""_s << 1;
    // Both letters, 'a' and 'B', are refused, so the count is 2 and the digits join up to "123".
    QTest::newRow("letters among digits") << rail << c << u"1a2B3"_s << u"123"_s << 2;
    QTest::newRow("space") << sens << c << u" "_s << u""_s << 1;
    QTest::newRow("cyrillic letter") << sens << c << u"4д"_s << u"4"_s << 1;
    // U+0663 is a digit in Unicode, yet it is refused: only ASCII digits get in.
    QTest::newRow("arabic-indic digit") << sens << c << u"\u0663"_s << u""_s << 1;
    QTest::newRow("point, C locale") << rail << c << u"1.5"_s << u"1.5"_s << 0;
    // Only the locale's own decimal separator is accepted. Under C the comma is refused, so "1,5"
    // becomes "15"; ru_RU swaps the roles of point and comma.
    QTest::newRow("comma, C locale") << rail << c << u"1,5"_s << u"15"_s << 1;
    QTest::newRow("comma, Russian locale") << rail << ru << u"1,5"_s << u"1,5"_s << 0;
    QTest::newRow("point, Russian locale") << rail << ru << u"1.5"_s << u"15"_s << 1;
    QTest::newRow("fifth character fits") << rail << c << u"12345"_s << u"12345"_s << 0;
    // The length limit (5 for edRail, 3 for seSens) drops the extra key without a refusal.
    QTest::newRow("sixth character does not") << rail << c << u"123456"_s << u"12345"_s << 0;
    QTest::newRow("fourth of three") << sens << c << u"1000"_s << u"100"_s << 0;
}

void SpinEditTest::typing()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, refusals);

    // Set after init built the fields; cleanup restores it.
    QLocale::setDefault(QLocale(locale));
    SpinEdit *edit = field(fieldName);
    clear(edit);
    // Created after clear, so the Backspace that cleared the field is not counted.
    QSignalSpy refused(edit, &SpinEdit::refused);
    type(edit, keys);
    QCOMPARE(edit->text(), expected);
    QCOMPARE(refused.count(), refusals);
}

void SpinEditTest::enterIsRefused()
{
    SpinEdit *edit = field(QStringLiteral("edRail"));
    edit->setFocus(Qt::MouseFocusReason);
    QSignalSpy refused(edit, &SpinEdit::refused);
    QSignalSpy returnPressed(edit, &QLineEdit::returnPressed);
    QTest::keyClick(edit, Qt::Key_Return);
    // Keypad Enter carries KeypadModifier. Each key is refused once, giving a count of 2, and
    // returnPressed never fires.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(edit->text(), QStringLiteral("50"));
    QCOMPARE(refused.count(), 2);
    QCOMPARE(returnPressed.count(), 0);
    QVERIFY(edit->hasFocus());
}

void SpinEditTest::controlKeysEdit()
{
    SpinEdit *edit = field(QStringLiteral("edRail"));
    edit->setFocus(Qt::MouseFocusReason);
    // Puts the cursor after "50" without selecting, so Backspace removes the 0.
    edit->end(false);
    QSignalSpy refused(edit, &SpinEdit::refused);

    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Home);
    type(edit, QStringLiteral("1"));
    QCOMPARE(edit->text(), QStringLiteral("15"));
    // The cursor sits between 1 and 5 after the typed 1, so Delete removes the 5 and leaves "1".
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_Left);
    type(edit, QStringLiteral("2"));
    QCOMPARE(edit->text(), QStringLiteral("21"));

    // Clipboard keys pass through unrefused: copy gives "21", cut empties the field, two pastes
    // give "2121", and undo removes only the second paste.
    QTest::keySequence(edit, QKeySequence::SelectAll);
    QTest::keySequence(edit, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("21"));
    QTest::keySequence(edit, QKeySequence::Cut);
    QCOMPARE(edit->text(), QString());
    QTest::keySequence(edit, QKeySequence::Paste);
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(edit->text(), QStringLiteral("2121"));
    QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(edit->text(), QStringLiteral("21"));
    QCOMPARE(refused.count(), 0);
}

void SpinEditTest::inputMethodCommit()
{
    SpinEdit *edit = field(QStringLiteral("seSens"));
    clear(edit);
    QSignalSpy refused(edit, &SpinEdit::refused);

    QInputMethodEvent digits;
    // A commit string arrives as it would when an input method finishes composing; "42" is taken
    // whole.
    digits.setCommitString(QStringLiteral("42"));
    QApplication::sendEvent(edit, &digits);
    QCOMPARE(edit->text(), QStringLiteral("42"));
    QCOMPARE(refused.count(), 0);

    QInputMethodEvent letters;
    // A commit with a letter is refused once as a whole, and the text stays "42".
    letters.setCommitString(QStringLiteral("ж"));
    QApplication::sendEvent(edit, &letters);
    QCOMPARE(edit->text(), QStringLiteral("42"));
    QCOMPARE(refused.count(), 1);
}

void SpinEditTest::paste_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("pasted");
    // pasted is the text right after the paste; left is the text once focus has moved away.
    QTest::addColumn<QString>("left");

    const QString rail = QStringLiteral("edRail");
    const QString wide = QStringLiteral("edWide");
    // Nine digits are cut to the five that edRail allows, and 12345 is then brought down to the
    // maximum of 10000 on leaving.
    QTest::newRow("long digits cut to the length")
        << rail << u"123456789"_s << u"12345"_s << u"10000"_s;
    // Pasted letters are neither refused nor filtered, and leaving keeps them too.
    QTest::newRow("letters are not filtered") << rail << u"ab12"_s << u"ab12"_s << u"ab12"_s;
    // 23 digits do not fit in 64 bits, yet leaving still clamps the text to edWide's limit of 50,
    // or -50 below.
    QTest::newRow("digits beyond 64 bits")
        << wide << u"99999999999999999999999"_s << u"99999999999999999999999"_s << u"50"_s;
    QTest::newRow("negative beyond 64 bits")
        << wide << u"-99999999999999999999999"_s << u"-99999999999999999999999"_s << u"-50"_s;
    // One past the int range on each side still clamps like any other out-of-range value.
    QTest::newRow("just beyond int") << wide << u"2147483648"_s << u"2147483648"_s << u"50"_s;
    QTest::newRow("just below int") << wide << u"-2147483649"_s << u"-2147483649"_s << u"-50"_s;
    // Only the text before the line break, "7", reaches the field.
    QTest::newRow("cut at a line break") << rail << u"7\r\n8"_s << u"7"_s << u"7"_s;
    // The value is 49, inside -50..50, so the sign and all 24 zeros survive leaving.
    QTest::newRow("many leading zeros, small value")
        << wide << u"+0000000000000000000000049"_s << u"+0000000000000000000000049"_s
        << u"+0000000000000000000000049"_s;
}

void SpinEditTest::paste()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, clipboard);
    QFETCH(QString, pasted);
    QFETCH(QString, left);

    SpinEdit *edit = field(fieldName);
    clear(edit);
    // Filled after clear, because clearing sends its own keys to the field.
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy refused(edit, &SpinEdit::refused);
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(edit->text(), pasted);
    QCOMPARE(refused.count(), 0);
    leave();
    QCOMPARE(edit->text(), left);
}

void SpinEditTest::stepping_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("expected");

    const QString view = QStringLiteral("edView");
    const QString sens = QStringLiteral("seSens");
    const QString wide = QStringLiteral("edWide");
    // The trigger is the Up or Down key, a button's object name that findChild resolves, or
    // "double click" on the up button.
    const QString up = QStringLiteral("Up");
    const QString down = QStringLiteral("Down");
    const QString upButton = QStringLiteral("upButton");
    const QString downButton = QStringLiteral("downButton");
    QTest::newRow("up at the maximum") << view << u"100"_s << up << 1 << u"100"_s;
    QTest::newRow("down at the maximum") << view << u"100"_s << down << 1 << u"95"_s;
    QTest::newRow("down at the minimum") << view << u"10"_s << down << 1 << u"10"_s;
    // Empty text steps as if it held the minimum: 10 + 5 = 15, just as a lone "-" on edWide gives
    // -50 + 1 = -49.
    QTest::newRow("up from empty") << view << u""_s << up << 1 << u"15"_s;
    // Steps add to the value and do not snap to the grid of the increment: 12 + 5 = 17, not 15 or
    // 20.
    QTest::newRow("up off the grid") << view << u"12"_s << up << 1 << u"17"_s;
    // The result is whole-number text, 2, with no decimal part.
    QTest::newRow("up from decimal text") << sens << oneAndAHalf() << up << 1 << u"2"_s;
    QTest::newRow("signed text loses its sign") << sens << u"+7"_s << up << 1 << u"8"_s;
    QTest::newRow("leading zeros go") << sens << u"007"_s << down << 1 << u"6"_s;
    QTest::newRow("lone sign counts as the minimum") << wide << u"-"_s << up << 1 << u"-49"_s;
    // Out-of-range text ends at the limit: 250 stepped down gives 100, not 99.
    QTest::newRow("out of range comes back in") << sens << u"250"_s << down << 1 << u"100"_s;
    QTest::newRow("huge text comes back in")
        << wide << u"-99999999999999999999999"_s << down << 1 << u"-50"_s;
    // Three presses of 5 each, the last two flagged as auto-repeat: 50 + 15 = 65.
    QTest::newRow("key repeat") << view << u"50"_s << up << 3 << u"65"_s;
    QTest::newRow("up button") << view << u"50"_s << upButton << 1 << u"55"_s;
    QTest::newRow("down button") << view << u"50"_s << downButton << 1 << u"45"_s;
    // Four clicks of 5 each: 50 - 20 = 30.
    QTest::newRow("clicks in a row") << view << u"50"_s << downButton << 4 << u"30"_s;
    QTest::newRow("down button at the minimum") << view << u"10"_s << downButton << 1 << u"10"_s;
    // A click followed by a double click counts two steps: 50 + 2 × 5 = 60.
    QTest::newRow("double click steps twice")
        << view << u"50"_s << u"double click"_s << 1 << u"60"_s;
}

void SpinEditTest::stepping()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, start);
    QFETCH(QString, trigger);
    QFETCH(int, times);
    QFETCH(QString, expected);

    SpinEdit *edit = field(fieldName);
    // Set before focus, so the start text is in place before any step.
    edit->setText(start);
    edit->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < times; ++i) {
        if (trigger == u"Up" || trigger == u"Down") {
            // The first press, then what a held key repeats.
            QKeyEvent press(QEvent::KeyPress, trigger == u"Up" ? Qt::Key_Up : Qt::Key_Down,
                            Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(edit, &press);
        } else if (trigger == u"double click") {
            // The second press of a quick pair arrives as a double click.
            QTest::mouseClick(edit->upButton(), Qt::LeftButton);
            QTest::mouseDClick(edit->upButton(), Qt::LeftButton);
            QTest::mouseRelease(edit->upButton(), Qt::LeftButton);
        } else {
            // The object names upButton and downButton are the ones stepping_data uses as
            // triggers.
            QTest::mouseClick(edit->findChild<QToolButton *>(trigger), Qt::LeftButton);
        }
    }
    QCOMPARE(edit->text(), expected);
}

void SpinEditTest::readOnlyFieldDoesNotStep()
{
    SpinEdit *edit = field(QStringLiteral("edView"));
    // A read-only field must refuse steps from both the key and the button.
    edit->setReadOnly(true);
    edit->setFocus(Qt::MouseFocusReason);
    QSignalSpy refused(edit, &SpinEdit::refused);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::mouseClick(edit->downButton(), Qt::LeftButton);
    type(edit, u"5a"_s);
    QCOMPARE(edit->text(), QStringLiteral("100"));
    // Typing into it is the line edit's silent no; only the steps are refused aloud.
    QCOMPARE(refused.count(), 2);
}

void SpinEditTest::leaving_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    // Stored as int so that rows can hold any Qt::FocusReason; it is cast back when focus moves.
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("expected");

    const QString sens = QStringLiteral("seSens");
    const QString rail = QStringLiteral("edRail");
    const QString wide = QStringLiteral("edWide");
    const int tab = Qt::TabFocusReason;
    // The limits apply on leaving by Tab: 250 becomes seSens's maximum of 100, and 0 or -5 becomes
    // its minimum of 1.
    QTest::newRow("above the maximum") << sens << u"250"_s << tab << u"100"_s;
    QTest::newRow("below the minimum") << sens << u"0"_s << tab << u"1"_s;
    QTest::newRow("negative below the minimum") << sens << u"-5"_s << tab << u"1"_s;
    // Text the limits do not reject is kept exactly as typed, sign, zeros and all.
    QTest::newRow("empty stays") << sens << u""_s << tab << u""_s;
    QTest::newRow("sign kept") << sens << u"+7"_s << tab << u"+7"_s;
    QTest::newRow("leading zeros kept") << sens << u"007"_s << tab << u"007"_s;
    QTest::newRow("lone sign kept") << sens << u"-"_s << tab << u"-"_s;
    // The value 0 is below the minimum, so the whole text becomes "1" and the sign and zeros go
    // with it.
    QTest::newRow("sign and zeros, out of range") << sens << u"+00"_s << tab << u"1"_s;
    QTest::newRow("decimal text kept") << sens << oneAndAHalf() << tab << oneAndAHalf();
    QTest::newRow("two signs kept") << sens << u"--5"_s << tab << u"--5"_s;
    QTest::newRow("five nines") << rail << u"99999"_s << tab << u"10000"_s;
    QTest::newRow("zero accepted") << rail << u"0"_s << tab << u"0"_s;
    // -0 has the value 0, inside edRail's 0..10000, so the text stays "-0".
    QTest::newRow("negative zero in range") << rail << u"-0"_s << tab << u"-0"_s;
    QTest::newRow("negative limit") << wide << u"-51"_s << tab << u"-50"_s;
    // Backtab, mouse, shortcut and other reasons all clamp like Tab; popups and window changes
    // have their own tests.
    QTest::newRow("left by backtab") << sens << u"250"_s << int(Qt::BacktabFocusReason) << u"100"_s;
    QTest::newRow("left by a click") << sens << u"250"_s << int(Qt::MouseFocusReason) << u"100"_s;
    QTest::newRow("left by a shortcut")
        << sens << u"250"_s << int(Qt::ShortcutFocusReason) << u"100"_s;
    QTest::newRow("left for another reason")
        << sens << u"250"_s << int(Qt::OtherFocusReason) << u"100"_s;
}

void SpinEditTest::leaving()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(int, reason);
    QFETCH(QString, expected);

    SpinEdit *edit = field(fieldName);
    clear(edit);
    type(edit, typed);
    // Checked before leaving, to show that the text was kept as typed until focus moved.
    QCOMPARE(edit->text(), typed);
    other_->setFocus(Qt::FocusReason(reason));
    QVERIFY(other_->hasFocus());
    QCOMPARE(edit->text(), expected);
}

void SpinEditTest::windowDeactivationIsNoExit()
{
    SpinEdit *edit = field(QStringLiteral("seSens"));
    clear(edit);
    type(edit, QStringLiteral("250"));

    // Activating another window sends the field a focus-out with ActiveWindowFocusReason, and that
    // must not clamp 250.
    QWidget otherWindow;
    otherWindow.setGeometry(400, 10, 100, 100);
    otherWindow.show();
    otherWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
    QCOMPARE(edit->text(), QStringLiteral("250"));

    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Focus comes back to the field with its window, still unclamped, and a real leave then clamps
    // it to 100.
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("250"));
    leave();
    QCOMPARE(edit->text(), QStringLiteral("100"));
}

void SpinEditTest::popupIsNoExit()
{
    SpinEdit *edit = field(QStringLiteral("seSens"));
    clear(edit);
    type(edit, QStringLiteral("250"));
    // The reason Qt gives when a popup, such as a context menu, takes focus; the text must stay
    // unclamped.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(edit, &popup);
    QCOMPARE(edit->text(), QStringLiteral("250"));
}

void SpinEditTest::buttonPressFocusesFieldBeforeStepping()
{
    SpinEdit *edit = field(QStringLiteral("edRail"));
    other_->setFocus(Qt::TabFocusReason);
    bool focusedAtStep = false;
    // Records whether the field had focus at the moment of the step, which is when the text
    // changes.
    connect(edit, &QLineEdit::textChanged, this, [&] { focusedAtStep = edit->hasFocus(); });

    // The press alone gives focus to the field but makes no step; the step comes on release, 50 to
    // 51.
    QTest::mousePress(edit->upButton(), Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("50"));
    QTest::mouseRelease(edit->upButton(), Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("51"));
    QVERIFY(focusedAtStep);
    // The button itself must not keep focus, which its NoFocus policy ensures.
    QVERIFY(!edit->upButton()->hasFocus());
}

void SpinEditTest::buttonHeldRepeats()
{
    SpinEdit *edit = field(QStringLiteral("edRail"));
    for (QToolButton *button : {edit->upButton(), edit->downButton()}) {
        QVERIFY(button->autoRepeat());
        // The first repeat comes 400 ms after the press and later ones every 100 ms, so 2 s leaves
        // room for the first.
        QCOMPARE(button->autoRepeatDelay(), 400);
        QCOMPARE(button->autoRepeatInterval(), 100);
    }

    QToolButton *up = edit->upButton();
    QTest::mousePress(up, Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("50"));
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("51"), 2000);

    // Off the button no steps are made, and a release there makes none.
    const QPoint outside(up->width() + 20, up->height() / 2);
    QTest::mouseMove(up, outside);
    const QString atLeaving = edit->text();
    // Only a button held down makes steps.
    QTRY_VERIFY(!up->isDown());
    QCOMPARE(edit->text(), atLeaving);

    // Back on it, steps resume; releasing adds exactly one more.
    QTest::mouseMove(up, up->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(edit->text().toInt() > atLeaving.toInt(), 2000);
    const int beforeRelease = edit->text().toInt();
    QTest::mouseRelease(up, Qt::LeftButton);
    // Releasing on the button adds the click's own single step.
    QCOMPARE(edit->text().toInt(), beforeRelease + 1);

    QTest::mousePress(up, Qt::LeftButton);
    QTest::mouseMove(up, outside);
    // Released outside, the press makes no step, so the value stays at its earlier count.
    QTest::mouseRelease(up, Qt::LeftButton, {}, outside);
    QCOMPARE(edit->text().toInt(), beforeRelease + 1);
}

void SpinEditTest::buttonLayout()
{
    SpinEdit *edit = field(QStringLiteral("edRail"));
    // Checked at the definition size and at a larger one, so the layout follows resizing.
    for (const QSize size : {QSize(121, 22), QSize(200, 40)}) {
        edit->resize(size);
        const QRect up = edit->upButton()->geometry();
        const QRect down = edit->downButton()->geometry();
        QCOMPARE(up.width(), SpinEdit::buttonWidth);
        QCOMPARE(down.width(), SpinEdit::buttonWidth);
        QCOMPARE(up.left(), down.left());
        // The buttons stack with no gap: down starts on the row right after up ends.
        QCOMPARE(up.bottom() + 1, down.top());
        // An odd height is split with at most 1 px between the two halves.
        QVERIFY(qAbs(up.height() - down.height()) <= 1);
        QVERIFY(up.top() >= 0 && down.bottom() < size.height());
        // Inside the right end: only the frame lies right of them.
        QVERIFY(up.right() < size.width() && up.right() >= size.width() - 4);
        // Together the buttons cover all but at most 6 px of the height.
        QVERIFY(up.height() + down.height() >= size.height() - 6);
        QVERIFY(edit->upButton()->isVisible());
    }
    // The right text margin keeps the text from running under the buttons.
    QVERIFY(edit->textMargins().right() >= SpinEdit::buttonWidth);
    QCOMPARE(edit->upButton()->arrowType(), Qt::UpArrow);
    QCOMPARE(edit->downButton()->arrowType(), Qt::DownArrow);
    QCOMPARE(edit->upButton()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(edit->downButton()->focusPolicy(), Qt::NoFocus);
}

TORVEK_WIDGET_TEST_MAIN(SpinEditTest)

#include "tst_spinedit.moc"
