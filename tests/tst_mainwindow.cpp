/*
 * Drives the program's main window under Qt Test, with the fixture's setUp and tearDown around
 * each test. The checks cover layout, texts, the save flow, the choice of game folder, the preset
 * preview, hints, key handling and an error that escapes every handler. A data-driven test pairs a
 * *_data slot, which adds columns and rows, with the slot of the same name, which QFETCHes them.
 * The tests share the fixture's window, its pages() tab control, child<T>() lookups by object
 * name, and helpers such as pressSave, which answers the message boxes in order and returns what
 * each one showed. Written files are checked in the current folder or in a game folder under
 * homeFolder(), and the tests expect no other files there.
 */
#include "MainWindowFixture.h"
#include "ReadFile.h"
#include "TestMain.h"

#include "files/GameFolder.h"
#include "main/LazyPages.h"
#include "main/TfmMain.h"
#include "picture/JpegPicture.h"
#include "platform/ErrorBox.h"
#include "platform/ImageView.h"
#include "platform/SpinEdit.h"
#include "screen/TfmScreen.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <memory>
#include <stdexcept>

// Private inheritance of the fixture lets every slot reach window, screen and the helpers
// directly, without exposing them as test slots.
class TestMainWindow : public QObject, private MainWindowFixture
{
    Q_OBJECT

    void showWindow() { QVERIFY(show()); }

private slots:
    // Qt Test calls init before and cleanup after every test function and every data row, so each
    // row starts from a fresh fixture window.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Every fact the window definitions hold (place, size, text, hint, limits, default, state) as
    // the program builds the window, against tests/data/window.txt. A change to a definition shows
    // here as the lines it changes; TORVEK_WRITE_WINDOW=FILE writes the window as it now is.
    void windowAsDefined()
    {
        // Pages are otherwise made only when first shown (startUp checks this), so every page is
        // built here before its controls are listed.
        window->fillPages();
        QStringList lines;
        // findChildren walks the object tree recursively, so the lines follow creation order.
        // Creating a control earlier or later moves its line in window.txt.
        for (QWidget *control : window->findChildren<QWidget *>()) {
            const QString name = control->objectName();
            // Unnamed widgets and Qt's internal qt_-prefixed helpers are not part of any
            // definition, so they are skipped.
            if (name.isEmpty() || name.startsWith(u"qt_"))
                continue;
            QString line = name + u' ' + QString::fromLatin1(control->metaObject()->className());
            const QRect place = control->geometry();
            line += QStringLiteral(" at %1,%2").arg(place.x()).arg(place.y());
            // Field labels are sized to their text by the program, not by the definition.
            const bool fieldLabel =
                name.startsWith(u"lb")
                && window->findChild<QLineEdit *>(QStringLiteral("ed") + name.mid(2));
            if (!fieldLabel)
                line += QStringLiteral(" size %1x%2").arg(place.width()).arg(place.height());
            // The window is never shown in this test, so isHidden alone would mark every control.
            // The attribute limits the mark to controls explicitly hidden by hide() or
            // setVisible(false).
            if (control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide))
                line += QStringLiteral(" hidden");
            if (!control->isEnabled())
                line += QStringLiteral(" disabled");
            if (auto *label = qobject_cast<QLabel *>(control))
                line += QStringLiteral(" text \"%1\" align %2%3")
                            .arg(label->text())
                            .arg(int(label->alignment()))
                            .arg(label->wordWrap() ? QStringLiteral(" wrap") : QString());
            if (auto *edit = qobject_cast<QLineEdit *>(control)) {
                // The game folder line shows where this test runs.
                const QString text =
                    name == u"edGameDir" ? QStringLiteral("<game folder>") : edit->text();
                line += QStringLiteral(" text \"%1\" max %2").arg(text).arg(edit->maxLength());
                if (edit->isReadOnly())
                    line += QStringLiteral(" read-only");
            }
            if (auto *number = qobject_cast<SpinEdit *>(control))
                line += QStringLiteral(" range %1..%2 step %3")
                            .arg(number->minValue())
                            .arg(number->maxValue())
                            .arg(number->increment());
            if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                line += QStringLiteral(" text \"%1\"").arg(button->text());
                if (button->isCheckable())
                    line += button->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off");
            }
            if (!control->toolTip().isEmpty())
                line += QStringLiteral(" hint \"%1\"").arg(control->toolTip());
            // Line breaks inside texts are escaped so each control keeps to one line, and the
            // line-by-line comparison below stays aligned.
            lines << line.replace(u'\n', QStringLiteral("\\n"));
        }
        // The trailing newline makes the last piece of the split an empty string, matching a
        // reference file that ends in a newline.
        const QByteArray now = lines.join(u'\n').toUtf8() + '\n';
        // The file is written before the comparison, so a run with the variable set can refresh
        // window.txt even while the comparison still fails.
        if (const QString out = qEnvironmentVariable("TORVEK_WRITE_WINDOW"); !out.isEmpty()) {
            QFile file(out);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(now) == now.size());
        }
        QFile expected(QStringLiteral(TORVEK_TEST_DATA "/window.txt"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        const QStringList want = QString::fromUtf8(expected.readAll()).split(u'\n');
        const QStringList got = QString::fromUtf8(now).split(u'\n');
        QStringList differences;
        // The loop runs to the longer list. QStringList::value returns an empty string past the
        // end, so a missing or extra line shows up as a difference against "".
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
            const QString a = want.value(i), b = got.value(i);
            if (a != b)
                differences
                    << QStringLiteral("line %1\n  want: %2\n  got:  %3").arg(i + 1).arg(a, b);
        }
        // Only the first five differences go into the message, which keeps a large change
        // readable.
        QVERIFY2(differences.isEmpty(), qPrintable(differences.mid(0, 5).join(u'\n')));
    }

    void startUp()
    {
        showWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Torvek v1.0"));
        QCOMPARE(window->pos(), QPoint(1, 1));
        QCOMPARE(window->size(), QSize(866, 620));
        // The page control is expected at 866x626, six pixels taller than the 620-pixel window.
        QCOMPARE(pages()->geometry(), QRect(0, 0, 866, 626));
        QCOMPARE(pages()->count(), 10);
        QCOMPARE(pages()->currentWidget()->objectName(), QStringLiteral("tsMain"));
        QCOMPARE(pages()->tabText(9), QStringLiteral("Выход"));
        // At start the focus is in the config name field, and the only bold label is that field's.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("edCfgName"));
        QCOMPARE(child<QLineEdit>("edCfgName")->text(), QStringLiteral("lunmar"));
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lbCfgName")});
        QCOMPARE(QFontInfo(window->font()).family(), QStringLiteral("Tahoma"));
        QCOMPARE(window->font().pointSize(), 8);
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(pages()->tabBar()->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(child<QWidget>("tsWeapons")->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!screen->isVisible());
        // Only the page on screen has been made.
        for (int page = 1; page < pages()->count(); ++page)
            QVERIFY2(pages()->widget(page)->children().isEmpty(),
                     qPrintable(pages()->tabText(page)));
    }

    // The window manager learns that the border cannot be dragged to another size (it may grow
    // only in steps larger than any screen); maximising only adds background. The drag itself is
    // tried under a real window manager in e2e_window_manager.
    void fixedBorder()
    {
        showWindow();
        QWindow *handle = window->windowHandle();
        QCOMPARE(handle->minimumSize(), QSize(866, 620));
        QCOMPARE(handle->baseSize(), QSize(866, 620));
        // The increment is compared with the virtual size, so the check covers the whole desktop
        // across all screens.
        QVERIFY(handle->sizeIncrement().width() > handle->screen()->virtualSize().width());
        QVERIFY(handle->sizeIncrement().height() > handle->screen()->virtualSize().height());
        window->showMaximized();
        // Window state changes arrive from the window manager asynchronously, hence the retrying
        // QTRY_ forms here and below.
        QTRY_VERIFY(window->windowState() & Qt::WindowMaximized);
        QCOMPARE(pages()->geometry(), QRect(0, 0, 866, 626));
        window->showNormal();
        QTRY_COMPARE(window->size(), QSize(866, 620));
    }

    // Only Yes or No answers the notice and the question: Esc and the window's close command
    // leave the box up. Their buttons carry Qt's own texts, in Russian whatever the locale.
    void yesNoBoxesAnswerOnlyByTheirButtons()
    {
        showWindow();
        QStringList buttonTexts;
        int stillUp = 0;
        bool closeButton = false;
        // Runs for each modal widget. For a message box it records both button texts, tries Esc
        // and close(), counts the box if it is still visible, then clicks Yes. The save shows a
        // notice and then a question, so two boxes, four texts and a stillUp of 2 are expected.
        ModalWatch watch([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            buttonTexts << box->button(QMessageBox::Yes)->text()
                        << box->button(QMessageBox::No)->text();
            // The flag accumulates over both boxes, so a close button on either one fails the
            // test.
            closeButton = closeButton || box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            QTest::keyClick(box, Qt::Key_Escape);
            box->close();
            if (box->isVisible())
                ++stillUp;
            // Yes lets the save move on to its next box and finally write the files. lunmar1.cfg
            // below proves both answers went through.
            box->button(QMessageBox::Yes)->click();
            return false;
        });
        child<QPushButton>("btSave")->click();
        QVERIFY(!watch.timedOut());
        QCOMPARE(stillUp, 2);
        QVERIFY(!closeButton);
        QCOMPARE(buttonTexts, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет"),
                                           QStringLiteral("&Да"), QStringLiteral("&Нет")}));
        QVERIFY(QFile::exists(QStringLiteral("lunmar1.cfg")));
    }

    void editMenuInRussian()
    {
        showWindow();
        // createStandardContextMenu hands the menu to the caller, and the unique_ptr deletes it at
        // the end of the test.
        std::unique_ptr<QMenu> menu(child<QLineEdit>("edCfgName")->createStandardContextMenu());
        const QList<QAction *> actions = menu->actions();
        // startsWith allows for a shortcut text after the action name.
        QVERIFY(actions.first()->text().startsWith(QStringLiteral("&Отменить")));
        QVERIFY(actions.last()->text().startsWith(QStringLiteral("Выделить всё")));
    }

    // A page filled while on screen shows its controls as its definition has them: shown, or
    // hidden where the definition hides them.
    void pageFilledOnScreenShowsWhatItsDefinitionShows()
    {
        // A standalone LazyPages and page, with no main window, isolate the fill-on-show
        // behaviour.
        QWidget page;
        LazyPages pages;
        // The fill function receives the page and creates its controls. Nothing is created until
        // the page is to be filled.
        pages.add(&page, [](QWidget *filled) {
            (new QLabel(QStringLiteral("shown"), filled))->setObjectName(QStringLiteral("shown"));
            auto *hidden = new QLabel(QStringLiteral("hidden"), filled);
            hidden->setObjectName(QStringLiteral("hidden"));
            hidden->setVisible(false);
        });
        // Showing the page triggers the fill while the page is already visible. A child that was
        // hidden must stay hidden, and the others must become visible.
        page.show();
        QVERIFY(page.findChild<QLabel *>(QStringLiteral("shown"))->isVisible());
        QVERIFY(!page.findChild<QLabel *>(QStringLiteral("hidden"))->isVisible());
    }

    void pageSwitching_data()
    {
        // Qt::Key and the modifier flags are stored as plain ints in the data table and converted
        // back when sent.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // ends tells whether the press closes the window. Reaching index 9, the exit tab ("Выход"
        // in startUp), ends the program.
        QTest::addColumn<bool>("ends");
        QTest::addColumn<int>("to");

        QTest::newRow("ctrl+tab on the main page")
            << 0 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << false << 1;
        QTest::newRow("ctrl+shift+tab on weapons")
            << 1 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << false
            << 0;
        // Ctrl+Shift+Tab from index 0 wraps back to the last tab, 9, which is the exit tab.
        QTest::newRow("ctrl+shift+tab on the main page wraps to exit")
            << 0 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << true
            << 9;
        QTest::newRow("ctrl+tab on audio selects exit")
            << 8 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << true << 9;
    }
    void pageSwitching()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, ends);
        QFETCH(int, to);

        showWindow();
        pages()->setCurrentIndex(from);
        // The key is sent to the focused widget, so it takes the same route as a real key press.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(pages()->currentIndex(), to);
        // The window stays visible exactly when the row does not end the program.
        QCOMPARE(window->isVisible(), !ends);
    }

    void exitTabClosesWithoutQuestion()
    {
        showWindow();
        pages()->setCurrentIndex(1);
        // A field on the weapons page is changed first. Clicking the exit tab must still close
        // without a question box and without writing any file.
        child<QLineEdit>("edG")->setText(QStringLiteral("x"));
        // The click lands on the centre of tab 9's rectangle in tab-bar coordinates.
        const QRect exitTab = pages()->tabBar()->tabRect(9);
        QTest::mouseClick(pages()->tabBar(), Qt::LeftButton, {}, exitTab.center());
        QVERIFY(!window->isVisible());
        QVERIFY(QDir().entryList(QDir::Files).isEmpty());
    }

    void fullStopRule_data()
    {
        // The rows show which endings get a full stop. A letter (Latin or Cyrillic), a digit or a
        // slash gains one. A full stop, an exclamation mark, a closing bracket or a trailing space
        // leave the text as it is, and an empty message stays empty.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Invalid filename"
                                << "Invalid filename.";
        QTest::newRow("digit") << "I/O error 27"
                               << "I/O error 27.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation") << "Stop!"
                                     << "Stop!";
        QTest::newRow("bracket") << "(x)"
                                 << "(x)";
        QTest::newRow("space") << "x "
                               << "x ";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("cyrillic") << u"Ошибка"_qs << u"Ошибка."_qs;
        QTest::newRow("empty") << ""
                               << "";
    }
    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBox::withFullStop(message), shown);
    }

    // Straight after start-up, with none of the other pages ever shown.
    void saveWithDefaults()
    {
        showWindow();
        // Two Yes answers cover the notice and then the question. Each returned record holds that
        // box's caption, text, icon, buttons and default button.
        const auto boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes});
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        QCOMPARE(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(boxes[0].defaultButton, QMessageBox::Yes);
        QVERIFY(boxes[0].text.contains(u"Приятной игры"));
        QCOMPARE(boxes[1].caption, QStringLiteral("Вопрос"));
        QCOMPARE(boxes[1].text, QStringLiteral("Вы уверены, что указали все параметры?"));
        QCOMPARE(boxes[1].icon, QMessageBox::Question);
        QCOMPARE(boxes[1].defaultButton, QMessageBox::Yes);

        // Both written files must match the reference copies byte for byte.
        QCOMPARE(readFile(QStringLiteral("lunmar.cfg")),
                 readFile(QStringLiteral(TORVEK_TEST_DATA "/lunmar.cfg")));
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")),
                 readFile(QStringLiteral(TORVEK_TEST_DATA "/lunmar1.cfg")));
        // After the boxes the window is still on the main page.
        QCOMPARE(pages()->currentIndex(), 0);
        // A message box is no exit from the field that had the focus.
        QCOMPARE(boldLabels(), QStringList{QStringLiteral("lbCfgName")});
    }

    void presetsReachTheFile()
    {
        showWindow();
        // Pages 6 to 8 are visited so their controls exist before they are set, since a page that
        // has not been shown has no children.
        visit({6, 7, 8});
        child<QRadioButton>("rbBestVideo")->setChecked(true);
        child<QRadioButton>("rbBadSound")->setChecked(true);
        child<QCheckBox>("cbGibs")->setChecked(false);
        pressSave({QMessageBox::Yes, QMessageBox::Yes});
        // Splitting on '\n' leaves the '\r' of each CRLF line end in place, as the expected lines
        // show.
        const QList<QByteArray> lines = readFile(QStringLiteral("lunmar1.cfg")).split('\n');
        QCOMPARE(lines.size(), 144);
        // Index 54 is the 55th line of the file.
        QCOMPARE(lines[54], QByteArray("   seta cg_gibs                       \"0\"\r"));
        QCOMPARE(lines[119], QByteArray("   seta r_mode                        \"4\"\r"));
        QCOMPARE(lines[137], QByteArray("   seta s_khz                         \"11\"\r"));
    }

    void saveBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("written");

        // The first box of a save is captioned "Об авторе" and the second "Вопрос".
        const QString notice = QStringLiteral("Об авторе"), question = QStringLiteral("Вопрос");
        // No to the notice still carries on to the question, and both files are written.
        QTest::newRow("no to the notice goes on")
            << "lunmar" << QList{QMessageBox::No, QMessageBox::Yes} << QStringList{notice, question}
            << true;
        // No to the question stops the save, so no file appears.
        QTest::newRow("no to the question writes nothing")
            << "lunmar" << QList{QMessageBox::Yes, QMessageBox::No} << QStringList{notice, question}
            << false;
        // An empty name is caught only after both boxes, with a third warning box answered by Ok.
        QTest::newRow("empty name warns after the question")
            << "" << QList{QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok}
            << QStringList{notice, question, QStringLiteral("Имя конфига")} << false;
        // Else it would write " .cfg" and " 1.cfg".
        QTest::newRow("a name of spaces alone warns as an empty one")
            << "  " << QList{QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok}
            << QStringList{notice, question, QStringLiteral("Имя конфига")} << false;
        // No exec line can name such a file (the engine test shows it).
        QTest::newRow("a name the game cannot run writes nothing")
            << "my \"cfg" << QList{QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok}
            << QStringList{notice, question, QStringLiteral("Имя конфига")} << false;
    }
    void saveBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(QStringList, captions);
        QFETCH(bool, written);

        showWindow();
        child<QLineEdit>("edCfgName")->setText(name);
        const auto boxes = pressSave(answers);
        QStringList shown;
        for (const auto &box : boxes)
            shown << box.caption;
        QCOMPARE(shown, captions);
        // trimmed() covers both the empty row and the row of spaces. The remaining three-box row
        // is the name holding a double quote.
        if (name.trimmed().isEmpty()) {
            QCOMPARE(boxes.last().text, QStringLiteral("Вы не указали имя конфига!"));
            QCOMPARE(boxes.last().icon, QMessageBox::Warning);
        } else if (captions.size() == 3) {
            QCOMPARE(boxes.last().text,
                     QStringLiteral("Игра не сможет запустить конфиг с таким именем: в имени есть "
                                    "двойная кавычка (\"), а в команде exec её не записать "
                                    "никак.\nУкажите другое имя."));
            QCOMPARE(boxes.last().icon, QMessageBox::Warning);
        }
        // A successful save leaves exactly two files, lunmar.cfg and lunmar1.cfg. Hidden is
        // included so a stray hidden file would also be counted.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).size(), written ? 2 : 0);
    }

    void failedSaveShowsTheErrorBox()
    {
        showWindow();
        // A slash makes the name point into a subfolder that does not exist, so the save fails
        // after both questions.
        child<QLineEdit>("edCfgName")->setText(QStringLiteral("sub/name"));
        const auto boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
        QCOMPARE(boxes.size(), 3);
        // The error box carries the window's title as its caption and, through ErrorBox's rule, a
        // closing full stop.
        QCOMPARE(boxes[2].caption, QStringLiteral("Torvek v1.0"));
        QCOMPARE(boxes[2].text, QStringLiteral("Invalid filename."));
        QCOMPARE(boxes[2].icon, QMessageBox::Critical);
        QCOMPARE(boxes[2].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // AllEntries with NoDotAndDotDot also catches folders, so the failed save must not even
        // have created sub.
        QVERIFY(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

        // The window goes on as before.
        child<QLineEdit>("edCfgName")->setText(QStringLiteral("ok"));
        // A later save with a plain name succeeds, so the failure left the window usable.
        pressSave({QMessageBox::Yes, QMessageBox::Yes});
        QVERIFY(QFile::exists(QStringLiteral("ok1.cfg")));
    }

    // The game folder's row sits in the free band between the introduction and the config name,
    // where nothing else moved; its line is read-only and named by its label.
    void gameFolderRow()
    {
        showWindow();
        auto *label = child<QLabel>("lbGameDir");
        auto *line = child<QLineEdit>("edGameDir");
        auto *button = child<QPushButton>("btGameDir");
        QCOMPARE(label->text(), QStringLiteral("Папка игры:"));
        QCOMPARE(button->text(), QStringLiteral("Выбрать папку…"));
        QCOMPARE(label->buddy(), line);
        QVERIFY(line->isReadOnly());
        // With no engine folder set up, the row shows the current folder as a full path.
        QCOMPARE(line->text(), QDir::currentPath());
        // gameFolder() returns bytes, so it is compared with the path in QFile's file-name
        // encoding.
        QCOMPARE(window->gameFolder(), QFile::encodeName(QDir::currentPath()));
        // Assistive tools get the line's name from its buddy label.
        QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name),
                 QStringLiteral("Папка игры:"));

        // The main page's other controls keep these fixed rectangles. The new row must fit around
        // them.
        const std::pair<const char *, QRect> placed[] = {{"pnLogo", QRect(178, 20, 502, 177)},
                                                         {"lbMainTip", QRect(1, 215, 855, 156)},
                                                         {"edCfgName", QRect(335, 395, 121, 21)},
                                                         {"btSave", QRect(2, 430, 856, 161)}};
        for (const auto &[name, geometry] : placed)
            QCOMPARE(child(name)->geometry(), geometry);
        QCOMPARE(child("lbCfgName")->pos(), QPoint(0, 395));
        auto *tip = child<QLabel>("lbMainTip");
        // The tip label's text ends at heightForWidth, which can lie above the bottom of the
        // 156-pixel widget. The row has to sit below that text and above y 395, where the config
        // name starts.
        const int textBottom = tip->y() + tip->heightForWidth(tip->width());
        for (QWidget *row : {static_cast<QWidget *>(label), static_cast<QWidget *>(line),
                             static_cast<QWidget *>(button)}) {
            QVERIFY2(row->y() > textBottom && row->geometry().bottom() < 395,
                     qPrintable(row->objectName()));
            QVERIFY(row->geometry().right() <= tip->geometry().right());
        }
        // Label, line and button must run left to right without touching.
        QVERIFY(label->geometry().right() < line->x() && line->geometry().right() < button->x());

        // The box for loading at game start takes free room of the page, whole text in view.
        auto *load = child<QCheckBox>("cbAutoExec");
        // A size hint that fits within the width means the box's whole text is in view.
        QVERIFY(load->sizeHint().width() <= load->width());
        QVERIFY(load->geometry().right() <= tip->geometry().right());
        // Only the main page's direct children are compared, since their geometries share one
        // coordinate system with the box's.
        for (QWidget *other : child("tsMain")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(other == load || !other->geometry().intersects(load->geometry()),
                     qPrintable(other->objectName()));
    }

    // At start-up with an engine's game folder in the home folder, the row shows it, home as "~",
    // and the save writes both files there and none into the current folder.
    void saveWritesIntoTheGameFolder()
    {
        // homeFolder() comes from the fixture. The engine folder is made under it before any
        // window exists.
        const QString game = homeFolder() + QStringLiteral("/.q3a/baseq3");
        QVERIFY(QDir().mkpath(game));
        // An empty q3config.cfg is placed in the folder. The window made next is expected to pick
        // this folder.
        QFile config(game + QStringLiteral("/q3config.cfg"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.close();
        // A new TfmMain, separate from the fixture's window, is made so it starts after the folder
        // exists.
        TfmMain started;
        QCOMPARE(started.gameFolder(), QFile::encodeName(game));
        QCOMPARE(started.findChild<QLineEdit *>(QStringLiteral("edGameDir"))->text(),
                 QStringLiteral("~/.q3a/baseq3"));

        // btSaveClick is called directly, so the answerer supplies Yes for the notice and the
        // question.
        BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        started.btSaveClick();
        // QDir lists names sorted by default, so the expected list is alphabetical and includes
        // the q3config.cfg made above.
        QCOMPARE(QDir(game).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("lunmar.cfg"), QStringLiteral("lunmar1.cfg"),
                              QStringLiteral("q3config.cfg")}));
        QCOMPARE(readFile(game + QStringLiteral("/lunmar1.cfg")),
                 readFile(QStringLiteral(TORVEK_TEST_DATA "/lunmar1.cfg")));
        // Nothing lands in the current folder.
        QVERIFY(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // The button's menu offers the game folders found, the current one checked, and "Другая
    // папка…", which opens the folder dialog in Russian; the folder picked either way is shown,
    // remembered and saved into; where it cannot be written, the save fails there with the usual
    // error box.
    void chosenFolder()
    {
        showWindow();
        const QString picked = homeFolder() + QStringLiteral("/picked");
        const QString mod = homeFolder() + QStringLiteral("/.q3a/cpma");
        QVERIFY(QDir().mkpath(picked));
        QVERIFY(QDir().mkpath(homeFolder() + QStringLiteral("/.q3a/baseq3")));
        QVERIFY(QDir().mkpath(mod));
        // The temporary QFile creates the empty z.pk3 and closes it at the end of the statement.
        QVERIFY(QFile(mod + QStringLiteral("/z.pk3")).open(QIODevice::WriteOnly));

        // The helper opens the button's menu, picks the entry with the given text and returns all
        // entry texts, with "* " marking the current folder. Before the pick the current working
        // folder is first and marked. After picking cpma it is no longer listed, as the next check
        // shows.
        QCOMPARE(chooseFromFolderMenu(QStringLiteral("~/.q3a/cpma")),
                 (QStringList{u"* "_qs + QDir::currentPath(), u"~/.q3a/baseq3"_qs,
                              u"~/.q3a/cpma"_qs, u"Другая папка…"_qs}));
        QCOMPARE(child<QLineEdit>("edGameDir")->text(), QStringLiteral("~/.q3a/cpma"));
        QCOMPARE(GameFolder::remembered(), QFile::encodeName(mod));
        // Nothing picked: nothing changes.
        QCOMPARE(chooseFromFolderMenu(QString()),
                 (QStringList{u"~/.q3a/baseq3"_qs, u"* ~/.q3a/cpma"_qs, u"Другая папка…"_qs}));
        QCOMPARE(window->gameFolder(), QFile::encodeName(mod));

        QString title;
        QStringList buttons;
        bool readOnly = false;
        // The callback runs while the folder dialog is open. QTRY_VERIFY waits until it becomes
        // the active modal widget.
        chooseFromFolderMenu(QStringLiteral("Другая папка…"), [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            title = dialog->windowTitle();
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            for (const QPushButton *button : dialog->findChildren<QPushButton *>())
                buttons << button->text();
            dialog->selectFile(picked);
            // The cast reaches accept() as QDialog declares it. Being virtual, the call still runs
            // the file dialog's own accept.
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(title, QStringLiteral("Выбрать папку игры"));
        QVERIFY(readOnly);
        QVERIFY2(buttons.contains(QStringLiteral("&Выбрать"))
                     && buttons.contains(QStringLiteral("Отмена")),
                 qPrintable(buttons.join(u", ")));
        QCOMPARE(child<QLineEdit>("edGameDir")->text(), QStringLiteral("~/picked"));
        QCOMPARE(GameFolder::remembered(), QFile::encodeName(picked));
        // A TfmMain made afresh starts with the remembered folder.
        QCOMPARE(TfmMain().gameFolder(), QFile::encodeName(picked));

        pressSave({QMessageBox::Yes, QMessageBox::Yes});
        QVERIFY(QFile::exists(picked + QStringLiteral("/lunmar1.cfg")));

        // Once the chosen folder is gone, the save fails there with the same "Invalid filename."
        // box as a bad name, and writes nothing into the current folder.
        QVERIFY(QDir(picked).removeRecursively());
        const auto boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[2].text, QStringLiteral("Invalid filename."));
        QVERIFY(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // Each preset shows its own file and description, from ./Images where it is there; a failed
    // load shows the error box and no preview, and the next good preset never shows stale picture
    // or hint.
    void preview()
    {
        // The preset pictures are looked up in ./Images first.
        QVERIFY(QDir().mkdir(QStringLiteral("Images")));
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i) {
            // Widths of 320, 330, 340 and 350 differ for each file, so the picture's size tells
            // which file was loaded. Files 1.jpg to 4.jpg follow the order of the radios below.
            QImage image(320 + 10 * i, 240, QImage::Format_RGB32);
            image.fill(colours[i]);
            QVERIFY(image.save(QStringLiteral("Images/%1.jpg").arg(i + 1), "JPG"));
        }
        const char *const radios[] = {"rbBestVideo", "rbGoodVideo", "rbMiddleVideo", "rbBadVideo"};
        const QString hints[] = {u"Самая хорошая графика, плохая производительность"_qs,
                                 u"Графика похуже, производительность повыше"_qs,
                                 u"Средняя графика, хорошая производительность"_qs,
                                 u"Графика низкого уровня, самая хорошая производительность"_qs};
        showWindow();
        pages()->setCurrentIndex(7);
        auto *button = child<QPushButton>("btScreenShot");
        ImageView *image = screen->imScreen();

        // Presses the button; returns the error box's text, or "" when the preview opened.
        auto press = [&](bool &opened) {
            opened = false;
            QString error;
            // An error box is answered with Ok and its text kept. Any other modal must be the
            // preview window itself, which is then closed.
            ModalWatch watch([&](QWidget *modal) {
                if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    error = box->text();
                    box->button(QMessageBox::Ok)->click();
                } else {
                    opened = modal == screen;
                    modal->close();
                }
                return true;
            });
            button->click();
            // A timed-out watch means some window never came up or was never closed, and it is
            // reported as an error text.
            if (watch.timedOut())
                error = QStringLiteral("a window was left up");
            return error;
        };

        bool opened = false;
        for (int i = 0; i < 4; ++i) {
            child<QRadioButton>(radios[i])->setChecked(true);
            QCOMPARE(press(opened), QString());
            QVERIFY(opened);
            QCOMPARE(image->toolTip(), hints[i]);
            // The size proves the preview loaded this preset's own file.
            QCOMPARE(image->picture()->size(), QSize(320 + 10 * i, 240));
        }

        // Without it here, the installed copy is tried, which a build has not: the box names it.
        QVERIFY(QFile::remove(QStringLiteral("Images/2.jpg")));
        child<QRadioButton>("rbGoodVideo")->setChecked(true);
        const QString error = press(opened);
        // The fallback path is absolute and ends in share/torvek/Images/2.jpg. ErrorBox adds the
        // final full stop after the "g".
        QVERIFY2(error.startsWith(QStringLiteral("Cannot open file /"))
                     && error.endsWith(QStringLiteral("/share/torvek/Images/2.jpg.")),
                 qPrintable(error));
        QVERIFY(!opened);
        // The failed load leaves the hint as it was after the last good preset in the loop, index
        // 3, bad video.
        QCOMPARE(image->toolTip(), hints[3]);

        // A replaced file takes effect at the next press.
        QImage wide(800, 600, QImage::Format_RGB32);
        wide.fill(Qt::white);
        QVERIFY(wide.save(QStringLiteral("Images/3.jpg"), "JPG"));
        child<QRadioButton>("rbMiddleVideo")->setChecked(true);
        QCOMPARE(press(opened), QString());
        QVERIFY(opened);
        QCOMPARE(image->toolTip(), hints[2]);
        // An 800x600 picture proves the rewritten 3.jpg was read again rather than an earlier load
        // being reused.
        QCOMPARE(image->picture()->size(), QSize(800, 600));
        QCOMPARE(child<QRadioButton>("rbMiddleVideo")->isChecked(), true);
    }

    // Which controls carry a hint of their own; the windows and pages carry none.
    void hints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("hinted");
        // Each row is named after its control, so a failure names the control.
        for (const char *hinted : {"edSex", "edColor", "edCross", "lbRail", "cbRun", "cbAutoExec"})
            QTest::newRow(hinted) << hinted << true;
        for (const char *none :
             {"fmMain", "pcMain", "tsMain", "edCfgName", "btSave", "lbMainTip", "tsExit", "edNick",
              "edModel", "lbSex", "edG", "lbWeaponTip", "seSens", "lbSens", "edZoomFov",
              "lbZoomFov", "cbFilter", "rbBadVideo", "btScreenShot"})
            QTest::newRow(none) << none << false;
    }
    void hints()
    {
        QFETCH(QString, control);
        QFETCH(bool, hinted);
        window->fillPages();
        // findChild searches only below the window, so fmMain, the window itself, is taken
        // directly.
        QWidget *widget = control == u"fmMain" ? window : window->findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(!widget->toolTip().isEmpty(), hinted);
    }

    // The weapon pictures' panel is centred on its page.
    void weaponPanelCentred()
    {
        showWindow();
        // The weapons page, index 1, is visited so its panel exists.
        visit({1});
        auto *panel = child<QFrame>("pnWeapons");
        // Centred on the 866 pixels of the page control, rounded down: 445 pixels are left over.
        QCOMPARE(panel->x() * 2 + panel->width(), pages()->width() - 1);
    }

    // A preset's radio button has its designed size, reports it to assistive tools and takes a
    // click anywhere on it.
    void presetButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("page");
        QTest::newRow("best video") << "rbBestVideo" << 311 << 7;
        QTest::newRow("good video") << "rbGoodVideo" << 266 << 7;
        QTest::newRow("middle video") << "rbMiddleVideo" << 276 << 7;
        QTest::newRow("bad video") << "rbBadVideo" << 346 << 7;
        QTest::newRow("good sound") << "rbGoodSound" << 151 << 8;
        QTest::newRow("bad sound") << "rbBadSound" << 146 << 8;
    }

    void presetButtons()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, page);
        showWindow();
        visit({page});
        auto *radio = child<QRadioButton>(name);
        // Every preset radio is 17 pixels high, with a width set per button.
        QCOMPARE(radio->size(), QSize(width, 17));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(radio);
        QCOMPARE(accessible->rect().size(), QSize(width, 17));
        radio->setChecked(false);
        // The click lands near the bottom-right corner, away from the indicator and the text's
        // start, so the whole rectangle must respond.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(width - 3, 15));
        QVERIFY(radio->isChecked());
    }

    // A control with a hint shows it after the pointer rests 500 ms; one without shows nothing,
    // not even its page's.
    void hintDisplay()
    {
        showWindow();
        // The style's wake-up delay is the 500 ms the comment above names.
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        pages()->setCurrentIndex(4);
        for (const char *name : {"edNick", "edSex"}) {
            QWidget *field = child<QWidget>(name);
            // Sending a ToolTip help event directly stands in for the pointer resting, so the test
            // does not wait for the timer.
            QHelpEvent rest(QEvent::ToolTip, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(field, &rest);
            // edNick has no hint of its own (see hints_data), so no tip at all may show. An empty
            // string is compared with its empty toolTip.
            QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), field->toolTip());
            QToolTip::hideText();
        }
    }

    void weaponPicturesHaveHints()
    {
        showWindow();
        visit({1});
        // These names, Image7 among them, are the object names the weapons page gives its
        // pictures.
        for (const char *name :
             {"imG", "imMG", "imSSG", "imGL", "imRL", "imLG", "Image7", "imPG", "imBFG"}) {
            QWidget *picture = window->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(picture, name);
            QVERIFY2(!picture->toolTip().isEmpty(), name);
            // Each picture sits directly in the weapons panel.
            QCOMPARE(picture->parentWidget()->objectName(), QStringLiteral("pnWeapons"));
        }
    }

    void lineBreaksNeverEnterAField_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::newRow("set") << false;
        QTest::newRow("pasted") << true;
    }
    void lineBreaksNeverEnterAField()
    {
        QFETCH(bool, paste);
        showWindow();
        pages()->setCurrentIndex(4);
        auto *nick = child<QLineEdit>("edNick");
        if (paste) {
            // The field is focused and cleared so the paste replaces its whole text.
            nick->setFocus();
            nick->clear();
            // A CRLF break is pasted and a bare LF is set. In both cases only the text before the
            // break may remain.
            QApplication::clipboard()->setText(QStringLiteral("Bob\r\nexec evil"));
            nick->paste();
        } else {
            nick->setText(QStringLiteral("Bob\nexec evil"));
        }
        QCOMPARE(nick->text(), QStringLiteral("Bob"));
    }

    // An error that escapes every handler has unwound through the toolkit's frames: the program
    // ends with its message instead of going on. The test runs itself again to watch that.
    void errorPastTheHandlersEndsTheProgram()
    {
        // In the child run, a zero-delay timer throws from a slot inside the event loop. If the
        // process is still alive two seconds later, QFAIL prints the text the parent looks for.
        if (qEnvironmentVariableIsSet("TORVEK_THROW_PAST_HANDLERS")) {
            QTimer::singleShot(0, window, [] { throw std::runtime_error("Lost in the toolkit"); });
            QTest::qWait(2000);
            QFAIL("the program went on after the error");
        }
        QProcess again;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TORVEK_THROW_PAST_HANDLERS"), QStringLiteral("1"));
        again.setProcessEnvironment(environment);
        again.setProcessChannelMode(QProcess::MergedChannels);
        // The parent starts this same test binary with the variable set, asking for this test
        // function alone.
        again.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("errorPastTheHandlersEndsTheProgram")});
        // Up to 30 s are allowed for the child to end.
        QVERIFY(again.waitForFinished(30000));
        const QByteArray output = again.readAll();
        // CrashExit means the child ended abnormally instead of returning from its test.
        QCOMPARE(again.exitStatus(), QProcess::CrashExit);
        // Merged channels put the exception's message and any test output into one stream to
        // search.
        QVERIFY2(output.contains("Lost in the toolkit"), output.constData());
        QVERIFY(!output.contains("the program went on"));
    }
};

// The generated tst_mainwindow.moc, included below, carries the meta-object code that Q_OBJECT
// needs for a class declared in a .cpp file.
TORVEK_WIDGET_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
