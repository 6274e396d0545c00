/*
 * Tests opening a config into the main window and how binding conflicts are marked. Each test
 * writes a pair with saveConfigFiles, or a raw script, into a temporary folder that is not the
 * current one, and opens it with window->openConfig while a BoxAnswerer clicks Ok on each message
 * box. It then checks the field texts, the single report box and the label colours that mark
 * bindings. Saving through pressSave writes into the current folder, so the test can compare the
 * new files byte for byte with the ones it opened. init and cleanup wrap every test function in
 * the fixture's setUp and tearDown.
 */
#include "MainWindowFixture.h"
#include "ReadFile.h"
#include "TestMain.h"

#include "DefaultFields.h"
#include "format/ConfigReader.h"
#include "format/SaveCommand.h"
#include "main/BindingMarks.h"
#include "main/TfmMain.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// The fixture base is private, so its helpers (window, child, show, visit, pages, pressSave) serve
// only this class's tests.
class TestOpenConfig : public QObject, private MainWindowFixture
{
    Q_OBJECT

    QTemporaryDir elsewhere_;

    // Writes a pair as the save does, into a folder other than the current one.
    QString writePair(const DefaultFields &fields, const QString &name)
    {
        // saveConfigFiles writes into the current folder, so the folder is switched for the call
        // and then switched back. A later save can then land beside the test's files without
        // overwriting the pair it opened.
        const QString here = QDir::currentPath();
        QDir::setCurrent(elsewhere_.path());
        // The name is passed as a modifiable copy because saveConfigFiles takes it by non-const
        // reference, while the caller's name is const.
        QString cfgName = name;
        saveConfigFiles(cfgName, fields);
        QDir::setCurrent(here);
        // The returned path is the bind list; its settings file sits beside it as name + "1.cfg".
        return elsewhere_.filePath(name + QStringLiteral(".cfg"));
    }

    // Writes the bytes as given, with no encoding, so a test controls every byte the reader sees.
    QString writeScript(const QString &name, const QByteArray &script)
    {
        QFile file(elsewhere_.filePath(name));
        // Stopping the whole run is deliberate: without the script, each later check in the test
        // would be meaningless.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(name));
        file.write(script);
        return file.fileName();
    }

    QList<BoxAnswerer::Box> open(const QString &path)
    {
        // The answerer clicks Ok on every box that appears during the open and records its
        // caption, icon, buttons and text.
        BoxAnswerer answerer({QMessageBox::Ok});
        window->openConfig(path);
        // A timeout means a box was still open when the answerer gave up, which would leave the
        // window blocked.
        if (answerer.timedOut())
            QTest::qFail("a box was left up", __FILE__, __LINE__);
        return answerer.boxes;
    }

    QString text(const char *field) const { return child<QLineEdit>(field)->text(); }
    // A label counts as marked when its window-text colour is exactly the mark colour; its font is
    // not checked.
    bool marked(const char *label) const
    {
        return child<QLabel>(label)->palette().color(QPalette::WindowText)
               == BindingMarks::markColor();
    }
    // Collects the object names of every marked label in the window, so a test can compare the
    // exact set, including marks on other pages.
    QStringList markedLabels() const
    {
        QStringList names;
        for (const QLabel *label : window->findChildren<const QLabel *>()) {
            if (label->palette().color(QPalette::WindowText) == BindingMarks::markColor())
                names << label->objectName();
        }
        return names;
    }
    // Hidden files are listed too, so a stray temporary file from a save would also fail checks
    // that expect an empty or exact list.
    QStringList filesHere() const { return QDir::current().entryList(QDir::Files | QDir::Hidden); }

private slots:
    // Every test function gets a fresh window, so one test's field edits never leak into the next.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A pair this program saved reopens whole and saves the same bytes: the header box and the
    // texts are Windows-1251, the exec line names the settings file in the file system's bytes.
    void openedPairSavesTheSameBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nick");
        // The rows cover a Latin name with colour codes in the nick, a Cyrillic name, and a name
        // containing a space.
        QTest::newRow("a Latin name") << QStringLiteral("mine") << QStringLiteral("^1Игрок");
        QTest::newRow("a Russian player's pair")
            << QStringLiteral("мой") << QStringLiteral("Игрок");
        QTest::newRow("a name with a space")
            << QStringLiteral("my cfg") << QStringLiteral("^7Lu^4nm^7ar");
    }
    void openedPairSavesTheSameBytes()
    {
        QFETCH(QString, name);
        QFETCH(QString, nick);
        // Non-default values in a text field, a number field, a check box and two radio groups
        // make the round trip test more than the defaults.
        DefaultFields fields;
        fields.setText(QStringLiteral("edG"), QStringLiteral("F2"));
        fields.setText(QStringLiteral("edNick"), nick);
        fields.setText(QStringLiteral("seSens"), QStringLiteral("+12"));
        fields.setChecked(QStringLiteral("cbFilter"), true);
        fields.choose(QStringLiteral("rbMiddleVideo"));
        fields.choose(QStringLiteral("rbBadSound"));
        const QString path = writePair(fields, name);

        const QList<BoxAnswerer::Box> boxes = open(path);
        // The pair lives in the temporary folder, so any file appearing in the current folder
        // could only come from the open itself.
        QVERIFY(filesHere().isEmpty()); // opening writes nothing
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QStringLiteral("Открыть конфиг"));
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        QCOMPARE(boxes[0].text, QStringLiteral("Заполнено полей: 57."));
        QCOMPARE(text("edCfgName"), name);
        QCOMPARE(text("edG"), QStringLiteral("F2"));
        QCOMPARE(text("seSens"), QStringLiteral("+12"));
        QVERIFY(child<QRadioButton>("rbMiddleVideo")->isChecked());
        QVERIFY(child<QRadioButton>("rbBadSound")->isChecked());

        // Two Yes answers let the save write both files. Each new file must then equal, byte for
        // byte, the one it was read from in the other folder.
        QCOMPARE(pressSave({QMessageBox::Yes, QMessageBox::Yes}).size(), 2);
        QCOMPARE(readFile(name + QStringLiteral(".cfg")), readFile(path));
        QCOMPARE(readFile(name + QStringLiteral("1.cfg")),
                 readFile(elsewhere_.filePath(name + QStringLiteral("1.cfg"))));
    }

    void configName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("name");
        // The config name is the file's base name. Q3Config.CFG, in any case, leaves the default
        // name "lunmar". pro1.cfg holds a bind, so it is not taken as a settings file and keeps
        // "pro1".
        QTest::newRow("any script") << "autoexec.cfg" << QByteArray("seta cg_fov 90") << "autoexec";
        QTest::newRow("the game's own config, any case")
            << "Q3Config.CFG" << QByteArray("seta cg_fov 90") << "lunmar";
        QTest::newRow("a name ending in 1 of no settings file")
            << "pro1.cfg" << QByteArray("bind x \"weapon 1\"") << "pro1";
    }
    void configName()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, script);
        QFETCH(QString, name);
        open(writeScript(file, script));
        QCOMPARE(text("edCfgName"), name);
    }

    void settingsFileNamesItsPair()
    {
        // A save named abc1 writes abc1.cfg and abc11.cfg. Opening the settings file abc11.cfg
        // must give the pair's name abc1, not abc11.
        writePair(DefaultFields(), QStringLiteral("abc1"));
        open(elsewhere_.filePath(QStringLiteral("abc11.cfg")));
        QCOMPARE(text("edCfgName"), QStringLiteral("abc1"));
    }

    void reportListsWhatWasNotCarriedOver()
    {
        // TORVEK_TEST_DATA is the folder of stored reference files.
        const QList<BoxAnswerer::Box> boxes =
            open(QStringLiteral(TORVEK_TEST_DATA "/q3config.cfg"));
        QCOMPARE(boxes.size(), 1);
        const QString report = boxes[0].text;
        QVERIFY2(report.startsWith(QStringLiteral("Заполнено полей: ")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("\n\nНе перенесено:\n• ")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Не относятся ни к одному полю: ")),
                 qPrintable(report));
        // The name stays "lunmar" because the game's own config does not name the pair.
        QCOMPARE(text("edCfgName"), QStringLiteral("lunmar"));
        QCOMPARE(text("edNick"), QStringLiteral("^1Play^7er"));
        QCOMPARE(text("edMG"), QStringLiteral("F5"));
        QCOMPARE(text("edJump"), QStringLiteral("q"));
        // The engine's config holds no table of this program's presets.
        QVERIFY(child<QRadioButton>("rbBadVideo")->isChecked());
    }

    void numberFields_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        // Out-of-range values are clamped and reported: 300 becomes 240, and 5 becomes 10.
        QTest::newRow("above the limits") << QByteArray("seta cg_fov 300") << "edFov"
                                          << "240"
                                          << "Поле Видимости (cg_fov): 300 вне пределов поля, "
                                             "взято 240";
        QTest::newRow("below the limits") << QByteArray("seta cg_viewsize 5") << "edView"
                                          << "10"
                                          << "Размер Экрана (cg_viewsize): 5 вне пределов поля, "
                                             "взято 10";
        // Real configs carry it; cut to the field's three characters it would be saved as "22.".
        QTest::newRow("a fraction") << QByteArray("seta cg_zoomfov \"22.5\"") << "edZoomFov"
                                    << "35"
                                    << "Поле Видимости Снайперского Прицела (cg_zoomfov): «22.5» "
                                       "в поле не помещается, оставлено 35";
        // A value that fits no field is left alone: "0090" is four characters, so edFov keeps 110.
        // "abc" is not a number, so seSens keeps 7.
        QTest::newRow("longer than the field") << QByteArray("seta cg_fov 0090") << "edFov"
                                               << "110"
                                               << "Поле Видимости (cg_fov): «0090» в поле не "
                                                  "помещается, оставлено 110";
        QTest::newRow("no number") << QByteArray("seta sensitivity abc") << "seSens"
                                   << "7"
                                   << "Скорость Мышки (sensitivity): «abc» в поле не "
                                      "помещается, оставлено 7";
        // "+95" fits as written, sign included, and produces no note.
        QTest::newRow("within the field") << QByteArray("seta cg_fov +95") << "edFov"
                                          << "+95"
                                          << "";
    }
    void numberFields()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, note);
        const QList<BoxAnswerer::Box> boxes = open(writeScript(QStringLiteral("x.cfg"), script));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(this->text(qPrintable(field)), text);
        // A field that keeps its own value is not counted as filled.
        QString report =
            QStringLiteral("Заполнено полей: %1.").arg(int(!note.contains(u"оставлено")));
        // The "Не перенесено" list is appended only when there is a note, so a clean open reports
        // just the count.
        if (!note.isEmpty())
            report += QStringLiteral("\n\nНе перенесено:\n• ") + note;
        QCOMPARE(boxes[0].text, report);
    }

    void reportNamesFieldsAsTheWindowShowsThem()
    {
        // The script packs four troubles into one file: weapon 1 bound twice, a drawgun value that
        // is neither 0 nor 1, an empty key, and a quoted two-word key the game does not know.
        const QList<BoxAnswerer::Box> boxes =
            open(writeScript(QStringLiteral("x.cfg"),
                             "bind x \"weapon 1\"\nbind MOUSE3 \"weapon 1\"\n"
                             "bind \"MOUSE 1\" +attack\nbind \"\" +zoom\nseta cg_drawgun 2"));
        QCOMPARE(boxes.size(), 1);
        // Each entry names the field by its label in the window, followed by the command in
        // parentheses. The first of two keys bound to one action is the one taken.
        QCOMPARE(boxes[0].text,
                 QStringLiteral("Заполнено полей: 3.\n\nНе перенесено:\n"
                                "• Показывать Оружие (cg_drawgun): в файле «2» — не 0 и не 1, "
                                "галочка не тронута\n"
                                "• Gaunlet (Перчатка): в файле клавиши x, MOUSE3, в поле взята x\n"
                                "• Снайперский Прицел (+zoom): в файле клавиша пустая, поле "
                                "пустое и отмечено красным\n"
                                "• Выстрелить (+attack): клавишу «MOUSE 1» игра не знает, поле "
                                "отмечено красным"));
    }

    void readOnlyFieldsStay()
    {
        const QList<BoxAnswerer::Box> boxes =
            open(writeScript(QStringLiteral("x.cfg"), "seta cg_brasstime 2500"));
        // edBrass stays "0" whatever the file holds, and the report quotes the file's value.
        QCOMPARE(text("edBrass"), QStringLiteral("0"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].text.contains(QStringLiteral("поле не меняется, в файле «2500»")));
    }

    void badFileShowsAnErrorAndChangesNothing()
    {
        // A folder named like a config makes the read fail, which exercises the error path.
        QVERIFY(QDir(elsewhere_.path()).mkdir(QStringLiteral("folder.cfg")));
        QVERIFY(show());
        visit({1});
        // The edit sets a value the error must not undo.
        child<QLineEdit>("edG")->setText(QStringLiteral("x"));
        // openConfig is called directly, so the ConfigReadError reaches the test rather than a
        // box.
        QVERIFY_THROWS_EXCEPTION(
            ConfigReadError, window->openConfig(elsewhere_.filePath(QStringLiteral("folder.cfg"))));
        // Both the edited field and the default name survive, so a failed open changes nothing in
        // the window.
        QCOMPARE(text("edG"), QStringLiteral("x"));
        QCOMPARE(text("edCfgName"), QStringLiteral("lunmar"));
    }

    void ctrlOOpensTheDialogOnAnyPage()
    {
        const QString path = writeScript(QStringLiteral("keys.cfg"), "bind F7 \"weapon 3\"");
        QVERIFY(show());
        // A page far from the first checks that Ctrl+O works wherever the user is.
        pages()->setCurrentIndex(5);
        QString title;
        QStringList filters;
        QString folder;
        bool readOnly = false;
        // The watcher records the file dialog's settings, picks the script and accepts the dialog.
        // It clicks Ok on the report box that follows.
        ModalWatch watch([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                title = dialog->windowTitle();
                readOnly = dialog->testOption(QFileDialog::ReadOnly);
                filters = dialog->nameFilters();
                folder = dialog->directory().absolutePath();
                dialog->selectFile(path);
                static_cast<QDialog *>(dialog)->accept();
                return false;
            }
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(QMessageBox::Ok)->click();
            return true;
        });
        // The key goes to whichever widget has focus, so the shortcut must be reachable from the
        // window as a whole.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!watch.timedOut());
        QCOMPARE(title, QStringLiteral("Открыть конфиг"));
        // Its context menu would delete a folder with all it holds, and hang the window meanwhile.
        QVERIFY(readOnly);
        QCOMPARE(filters, QStringList{QStringLiteral("Конфиги (*.cfg)")});
        // The dialog starts in the game folder, whose stored bytes are decoded as the file system
        // names them.
        QCOMPARE(folder, QDir(QFile::decodeName(window->gameFolder())).absolutePath());
        // The open runs only after the dialog closes, so the fields are polled until they update.
        QTRY_COMPARE(text("edSSG"), QStringLiteral("F7"));
        QTRY_COMPARE(text("edCfgName"), QStringLiteral("keys"));
    }

    void openButtonFollowsTheFolderButton()
    {
        QVERIFY(show());
        auto *folder = child<QPushButton>("btGameDir");
        // The open button comes right after the folder button in Tab order.
        QCOMPARE(folder->nextInFocusChain(), child<QPushButton>("btOpen"));
        QCOMPARE(child<QPushButton>("btOpen")->text(), QStringLiteral("Открыть конфиг…"));
        // On start, focus is in the config name field.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>("edCfgName"));
    }

    void q3configSaveAsksFirst()
    {
        // The third box warns that the game writes q3config.cfg itself. Answering No writes
        // nothing; answering Yes writes both files in the case that was typed.
        child<QLineEdit>("edCfgName")->setText(QStringLiteral("Q3CONFIG"));
        QList<BoxAnswerer::Box> boxes =
            pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
        QCOMPARE(boxes.size(), 3);
        QVERIFY(boxes[2].text.contains(QStringLiteral("q3config.cfg игра пишет сама")));
        QCOMPARE(filesHere(), QStringList());
        boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(filesHere(),
                 (QStringList{QStringLiteral("Q3CONFIG.cfg"), QStringLiteral("Q3CONFIG1.cfg")}));
    }

    void marksComeAndGoWithTheText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("hint");

        QTest::newRow("defaults") << "edG"
                                  << "c" << QStringList() << "";
        QTest::newRow("a free key") << "edG"
                                    << "F1" << QStringList() << "";
        // "E" clashes with the forward key on another page even though the letters differ in case,
        // so both labels are marked.
        QTest::newRow("a key of another page, other case")
            << "edG"
            << "E" << QStringList{QStringLiteral("lbForward"), QStringLiteral("lbG")}
            << "Эта клавиша стоит и на «Движение Вперед (+forward)»: в игре сработает только одно "
               "действие";
        // The bind list holds it in Windows-1251, and the game ends the key's name at the
        // letter's byte.
        QTest::newRow("a key with a letter beyond ASCII")
            << "edG"
            << "Eй" << QStringList{QStringLiteral("lbForward"), QStringLiteral("lbG")}
            << "Эта клавиша стоит и на «Движение Вперед (+forward)»: в игре сработает только одно "
               "действие";
        // Names the game does not know, whether "VK_INS" or the two-word "MOUSE 1", mark only
        // their own label.
        QTest::newRow("a name the game does not know")
            << "edG"
            << "VK_INS" << QStringList{QStringLiteral("lbG")}
            << "Такую клавишу игра не знает: в игре у этого действия не будет клавиши";
        QTest::newRow("two words") << "edFire"
                                   << "MOUSE 1" << QStringList{QStringLiteral("lbFire")}
                                   << "Такую клавишу игра не знает: в игре у этого действия не "
                                      "будет клавиши";
        QTest::newRow("empty") << "edZoom"
                               << "" << QStringList{QStringLiteral("lbZoom")}
                               << "Поле пустое: в игре у этого действия не будет клавиши";
        // A different spelling that the game reads as the same key as the LightningGun field is
        // still a clash.
        QTest::newRow("another name of the same key")
            << "edVid"
            << "0x61" << QStringList{QStringLiteral("lbLG"), QStringLiteral("lbVid")}
            << "Эта клавиша стоит и на «LightningGun (Молния :)»: в игре сработает только одно "
               "действие";
    }
    void marksComeAndGoWithTheText()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, labels);
        QFETCH(QString, hint);
        QVERIFY(show());
        pages()->setCurrentIndex(1); // the binding pages are filled together
        auto *edit = child<QLineEdit>(field);
        edit->setText(typed);
        QStringList marked = markedLabels();
        marked.sort();
        QCOMPARE(marked, labels);
        QCOMPARE(edit->toolTip(), hint);
        // The label's name is the field's name with "ed" replaced by "lb": edG becomes lbG, edZoom
        // becomes lbZoom.
        QCOMPARE(child<QLabel>(QStringLiteral("lb") + field.mid(2))->toolTip(), hint);
        // F12 is free in the defaults, so typing it must clear every mark and both tooltips.
        edit->setText(QStringLiteral("F12"));
        QCOMPARE(markedLabels(), QStringList());
        QCOMPARE(edit->toolTip(), QString());
    }

    void markStaysVisibleWhileBold()
    {
        QVERIFY(show());
        pages()->setCurrentIndex(1);
        auto *edit = child<QLineEdit>("edG");
        // "q" is also the MachineGun key, so lbG and lbMG are both marked.
        edit->setText(QStringLiteral("q"));
        edit->setFocus();
        // Focus turns the label bold; the mark colour must survive that font change.
        QTRY_VERIFY(child<QLabel>("lbG")->font().bold());
        QVERIFY(marked("lbG"));
        QVERIFY(marked("lbMG"));
    }

    void saveListsConflictsAndRefusedNames()
    {
        QVERIFY(show());
        visit({1});
        child<QLineEdit>("edG")->setText(QStringLiteral("q"));
        // This sets up one clash, one unknown key and one empty field, so the question lists all
        // three kinds.
        child<QLineEdit>("edVid")->setText(QStringLiteral("VK_INS"));
        child<QLineEdit>("edJump")->clear();
        QList<BoxAnswerer::Box> boxes =
            pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[2].caption, QStringLiteral("Вопрос"));
        QCOMPARE(boxes[2].buttons, QMessageBox::Yes | QMessageBox::No);
        // For a clash, the report names the action that will win in the game, MachineGun.
        QCOMPARE(boxes[2].text,
                 QStringLiteral("Не у каждого действия в игре будет своя клавиша:\n"
                                "• Клавиша «q» стоит на «Gaunlet (Перчатка)», «MachineGun "
                                "(Автомат)»: в игре сработает только «MachineGun (Автомат)»;\n"
                                "• «Прыжок (+moveup)»: поле пустое, действие останется без "
                                "клавиши;\n"
                                "• «Рестарт Графики (vid_restart)»: «VK_INS» — такой клавиши игра "
                                "не знает, действие останется без клавиши.\n\n"
                                "Сохранить конфиг так? Да — сохранить как есть, Нет — вернуться и "
                                "исправить."));
        // Answering No returns to the window without writing anything.
        QCOMPARE(filesHere(), QStringList());
        // Answering Yes saves as is and writes both files.
        QCOMPARE(pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes}).size(), 3);
        QCOMPARE(filesHere().size(), 2);
    }

    void defaultsSaveAsBefore()
    {
        QVERIFY(show());
        visit({1}); // the binding pages are filled together
        // The defaults hold no clash, so no label may be marked before the save.
        QCOMPARE(markedLabels(), QStringList());
        QCOMPARE(pressSave({QMessageBox::Yes, QMessageBox::Yes}).size(), 2);
        // The files saved from the defaults must equal the stored reference pair byte for byte.
        QCOMPARE(readFile(QStringLiteral("lunmar.cfg")),
                 readFile(QStringLiteral(TORVEK_TEST_DATA "/lunmar.cfg")));
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")),
                 readFile(QStringLiteral(TORVEK_TEST_DATA "/lunmar1.cfg")));
    }
};

// The macro supplies the main function that the widget tests need.
TORVEK_WIDGET_TEST_MAIN(TestOpenConfig)
#include "tst_openconfig.moc"
