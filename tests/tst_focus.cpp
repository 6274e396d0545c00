/*
 * Drives the main window through its fixture to check that focus bolds exactly the label of the
 * focused text or number field, that each page's controls take Tab in a fixed order, and that page
 * changes, focus reasons, message boxes, spin arrows and radio groups keep that rule. Qt runs init
 * before and cleanup after every test function, so each test starts from a window the fixture has
 * set up and shown, and tears it down afterwards. Labels are tied to fields only by object name: a
 * field named "edX" or "seX" has the label "lbX", and every expected bold list is built from that
 * mapping. Pages are addressed by tab index, 0 for main through 8 for audio, as the tab order rows
 * list them.
 */
#include "MainWindowFixture.h"
#include "ModalWatch.h"
#include "TestMain.h"

#include "platform/SpinEdit.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Focus highlighting of field labels, the pages' tab order and the radio groups.
class TestFocus : public QObject, private MainWindowFixture
{
    Q_OBJECT

    static QString labelFor(const QString &field) { return QStringLiteral("lb") + field.mid(2); }
    // Only names starting with ed or se count as labelled fields; controls named bt, cb, cg or rb
    // have no label to bold, so tabOrder expects an empty bold list while they hold the focus.
    static bool isField(const QString &name)
    {
        return name.startsWith(u"ed") || name.startsWith(u"se");
    }

private slots:
    void init()
    {
        setUp();
        // show() reports whether the window came up; a false result fails the test here, before
        // any focus check runs.
        QVERIFY(show());
    }
    void cleanup() { tearDown(); }

    void tabOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // Each row pairs a page index with the object names Tab visits from the page's first
        // control; this lambda turns the Latin-1 literals into the QStringList the column holds.
        auto list = [](std::initializer_list<const char *> names) {
            QStringList out;
            for (const char *n : names)
                out << QString::fromLatin1(n);
            return out;
        };
        QTest::newRow("main") << 0
                              << list({"edCfgName", "btSave", "btGameDir", "btOpen", "cbAutoExec",
                                       "edGameDir"});
        QTest::newRow("weapons") << 1
                                 << list({"edG", "edMG", "edSSG", "edGL", "edRL", "edLG", "edRG",
                                          "edPG", "edBFG", "edZoom", "edFire"});
        QTest::newRow("movement") << 2
                                  << list({"edForward", "edBack", "edLeft", "edRight", "edSpeed",
                                           "edJump", "edCrouch"});
        QTest::newRow("gameplay") << 3
                                  << list({"edScore", "edMenu", "edConsole", "edUse", "edVid",
                                           "edSnd"});
        QTest::newRow("player") << 4 << list({"edNick", "edSex", "edModel", "edColor"});
        QTest::newRow("mouse") << 5
                               << list({"edSide", "edForwardd", "edYaw", "edPitch", "cbFilter",
                                        "seSens"});
        QTest::newRow("game options")
            << 6
            << list({"cbAutoswitch", "edBrass",       "edCross",       "cbDraw2d", "cbDraw3dicons",
                     "cbDrawammo",   "cbDrawatacker", "cbDrawcross",   "cbFps",    "cbGun",
                     "cbTimer",      "cbForce",       "edFov",         "cbGibs",   "cbMarks",
                     "edRail",       "cbShadows",     "cgSimpleitems", "edView",   "edZoomFov",
                     "cbRun"});
        // Tab enters a radio group at the button that is on.
        QTest::newRow("video") << 7 << list({"rbBadVideo", "btScreenShot"});
        // Only the entry stop is listed for the audio page, the radio button that is on at
        // start-up.
        QTest::newRow("audio") << 8 << list({"rbGoodSound"});
    }
    // Tabbing through a page visits its controls in order and bolds one label at a time, the
    // read-only fields' labels included.
    void tabOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);

        QVERIFY(show());
        pages()->setCurrentIndex(page);
        // The first control gets the focus with the Tab reason, as if tabbed into, so its label is
        // expected bold from the first step on.
        child(order.first())->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < order.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = QApplication::focusWidget()->objectName();
            QCOMPARE(name, order[i]);
            // Worked case: on edGameDir the only bold label must be lbGameDir; on cbAutoExec none
            // may be bold, so moving by Tab from a field to a check box must clear the field's
            // label.
            QCOMPARE(boldLabels(), isField(name) ? QStringList{labelFor(name)} : QStringList{});
        }
    }

    // Before any field has had the focus, each label already has its text's size, the size a
    // screen reader reports and its hint is placed by.
    void labelsFitTheirTextFromTheStart()
    {
        for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
            if (!isField(field->objectName()))
                continue;
            auto *label = child<QLabel>(labelFor(field->objectName()));
            // A label may already be bold only for the field that holds the focus at start-up, and
            // its size must equal its size hint, so its geometry matches its text before any focus
            // change.
            QVERIFY(!label->font().bold() || field->hasFocus());
            QCOMPARE(label->size(), label->sizeHint());
        }
    }

    // Even the widest label, bold, ends before the column of fields.
    void boldLabelsFitBeforeTheFields()
    {
        for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
            if (!isField(field->objectName()))
                continue;
            auto *label = child<QLabel>(labelFor(field->objectName()));
            // Focusing with the Tab reason makes the label bold, so the widths checked below are
            // the bold widths.
            field->setFocus(Qt::TabFocusReason);
            QVERIFY(label->font().bold());
            // The label's right edge must lie strictly left of the field's x, so bold text never
            // overlaps the field; the object name in the message tells which label failed.
            QVERIFY2(label->geometry().right() < field->x(), qPrintable(label->objectName()));
            QCOMPARE(label->width(), label->sizeHint().width());
        }
    }

    void pageChangeLeavesNoBoldLabel()
    {
        // After switching from page 1 to page 2 the old field's label must be plain; page 2 may
        // bold at most one label, and only that of whatever widget the switch gave the focus.
        pages()->setCurrentIndex(1);
        child(QStringLiteral("edG"))->setFocus(Qt::MouseFocusReason);
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lbG")});
        pages()->setCurrentIndex(2);
        const QStringList bold = boldLabels();
        QVERIFY(!bold.contains(QStringLiteral("lbG")));
        QVERIFY(bold.size() <= 1);
        if (!bold.isEmpty())
            QCOMPARE(bold.first(), labelFor(QApplication::focusWidget()->objectName()));
    }

    void buttonsAndBoxesLeaveNoBoldLabel()
    {
        pages()->setCurrentIndex(6);
        child(QStringLiteral("edFov"))->setFocus(Qt::MouseFocusReason);
        // Moving from the edFov field to the cbGibs check box must clear lbFov, since a check box
        // has no label of its own to bold.
        child(QStringLiteral("cbGibs"))->setFocus(Qt::MouseFocusReason);
        QCOMPARE(boldLabels(), QStringList{});
    }

    // Every way the focus can come and go: it always bolds the label on coming; going leaves it
    // bold only where the focus stays within the window (another program, a popup menu).
    void focusReasons_data()
    {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<bool>("boldAfterLeaving");
        QTest::newRow("mouse click") << Qt::MouseFocusReason << false;
        QTest::newRow("Tab") << Qt::TabFocusReason << false;
        QTest::newRow("Shift+Tab") << Qt::BacktabFocusReason << false;
        QTest::newRow("shortcut") << Qt::ShortcutFocusReason << false;
        QTest::newRow("menu bar") << Qt::MenuBarFocusReason << false;
        QTest::newRow("page change") << Qt::OtherFocusReason << false;
        QTest::newRow("another program") << Qt::ActiveWindowFocusReason << true;
        QTest::newRow("popup menu") << Qt::PopupFocusReason << true;
    }
    void focusReasons()
    {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(bool, boldAfterLeaving);
        pages()->setCurrentIndex(5);
        // The focus is cleared first so the test starts with no bold label; the events are then
        // sent straight to seSens so each reason is tried on its own.
        QApplication::focusWidget()->clearFocus();
        QCOMPARE(boldLabels(), QStringList());
        auto *field = child(QStringLiteral("seSens"));
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(field, &in);
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lbSens")});
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field, &out);
        // Worked case: ActiveWindowFocusReason leaves lbSens bold after FocusOut, while
        // MouseFocusReason leaves the list empty.
        QCOMPARE(boldLabels(),
                 boldAfterLeaving ? QStringList{QStringLiteral("lbSens")} : QStringList());
    }

    void messageBoxIsNoExit()
    {
        pages()->setCurrentIndex(4);
        child(QStringLiteral("edNick"))->setFocus(Qt::MouseFocusReason);
        QStringList whileUp;
        // The callback runs while the message box is up: it records the bold labels, then closes
        // the box so information() can return.
        ModalWatch watch([&](QWidget *modal) {
            whileUp = boldLabels();
            modal->close();
            return true;
        });
        QMessageBox::information(window, QStringLiteral("x"), QStringLiteral("y"));
        QVERIFY(!watch.timedOut());
        // lbNick must stay bold both while the box is up and after it closes: a modal dialog does
        // not count as the focus leaving the field.
        QCOMPARE(whileUp, QStringList{QStringLiteral("lbNick")});
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lbNick")});
    }

    void arrowButtonFocusesFirst()
    {
        pages()->setCurrentIndex(5);
        child(QStringLiteral("edSide"))->setFocus(Qt::MouseFocusReason);
        auto *sens = child<SpinEdit>(QStringLiteral("seSens"));
        // Pressing the up arrow alone moves the focus from edSide to the spin field and bolds
        // lbSens, but the value stays 7 until the button is released and only then steps to 8.
        QTest::mousePress(sens->upButton(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), sens);
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lbSens")});
        QCOMPARE(sens->text(), QStringLiteral("7"));
        QTest::mouseRelease(sens->upButton(), Qt::LeftButton);
        QCOMPARE(sens->text(), QStringLiteral("8"));
    }

    void numberFieldClampsOnPageChange()
    {
        pages()->setCurrentIndex(5);
        auto *sens = child<SpinEdit>(QStringLiteral("seSens"));
        sens->setFocus(Qt::MouseFocusReason);
        sens->selectAll();
        // 250 lies above the field's range; leaving the page clamps it to 100, and lbSens loses
        // its bold along with the focus.
        QTest::keyClicks(sens, QStringLiteral("250"));
        pages()->setCurrentIndex(0);
        QCOMPARE(sens->text(), QStringLiteral("100"));
        QCOMPARE(boldLabels().contains(QStringLiteral("lbSens")), false);
    }

    void pageChangeSelectsTheText_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("fromField");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("click, main to weapons") << true << 0 << "edCfgName" << 1 << "edG"
                                                << "c";
        QTest::newRow("click, weapons to player") << true << 1 << "edMG" << 4 << "edNick"
                                                  << "^7Lu^4nm^7ar";
        QTest::newRow("ctrl+tab, weapons to movement") << false << 1 << "edG" << 2 << "edForward"
                                                       << "e";
        QTest::newRow("ctrl+tab, movement to gameplay")
            << false << 2 << "edCrouch" << 3 << "edScore"
            << "TAB";
    }
    // A page change hands the focus over as Tab does: typing replaces the field's text. The pages
    // are as start-up leaves them, so each page is made as it is first shown.
    void pageChangeSelectsTheText()
    {
        QFETCH(bool, byClick);
        QFETCH(int, from);
        QFETCH(QString, fromField);
        QFETCH(int, to);
        QFETCH(QString, field);
        QFETCH(QString, text);

        QVERIFY(show());
        pages()->setCurrentIndex(from);
        auto *start = child<QLineEdit>(fromField);
        start->setFocus(Qt::MouseFocusReason);
        // Clearing the start field's selection means any selected text found later comes from the
        // page change itself.
        start->deselect();
        if (byClick) {
            QTabBar *tabs = pages()->tabBar();
            // The click lands on the centre of the target tab's rectangle; the other rows use
            // Ctrl+Tab on the start field, which moves to the next page.
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(to).center());
        } else {
            QTest::keyClick(start, Qt::Key_Tab, Qt::ControlModifier);
        }
        QCOMPARE(pages()->currentIndex(), to);
        auto *target = child<QLineEdit>(field);
        QCOMPARE(QApplication::focusWidget(), target);
        QVERIFY(target->isVisible());
        // The whole text must be selected, e.g. "^7Lu^4nm^7ar" on edNick, so typing K replaces it
        // and leaves just "k".
        QCOMPARE(target->selectedText(), text);
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lb") + field.mid(2)});
        QTest::keyClick(target, Qt::Key_K);
        QCOMPARE(target->text(), QStringLiteral("k"));
    }

    void radioGroups()
    {
        // visit is given the audio and video page indexes, 8 and 7; the two clicks then change the
        // video group only.
        visit({8, 7});
        QTest::mouseClick(child(QStringLiteral("rbGoodVideo")), Qt::LeftButton);
        QTest::mouseClick(child(QStringLiteral("rbMiddleVideo")), Qt::LeftButton);
        QStringList on;
        for (QRadioButton *radio : window->findChildren<QRadioButton *>()) {
            if (radio->isChecked())
                on << radio->objectName();
        }
        on.sort();
        // After sorting, exactly one checked button per group is expected: the video clicks leave
        // rbMiddleVideo on and the audio group still at rbGoodSound.
        QCOMPARE(on, (QStringList{QStringLiteral("rbGoodSound"), QStringLiteral("rbMiddleVideo")}));

        pages()->setCurrentIndex(8);
        QTest::mouseClick(child(QStringLiteral("rbBadSound")), Qt::LeftButton);
        // Choosing rbBadSound turns rbGoodSound off without touching rbMiddleVideo, so the two
        // groups stay independent.
        QVERIFY(child<QRadioButton>(QStringLiteral("rbMiddleVideo"))->isChecked());
        QVERIFY(!child<QRadioButton>(QStringLiteral("rbGoodSound"))->isChecked());
        // Choosing the button that is on leaves it on.
        QTest::mouseClick(child(QStringLiteral("rbBadSound")), Qt::LeftButton);
        QVERIFY(child<QRadioButton>(QStringLiteral("rbBadSound"))->isChecked());
    }
};

// The macro from TestMain.h supplies main for this widget test, and the moc include below builds
// its slots.
TORVEK_WIDGET_TEST_MAIN(TestFocus)
#include "tst_focus.moc"
