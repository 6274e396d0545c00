#include "MainWindowFixture.h"
#include "ReadFile.h"
#include "TestMain.h"

#include "DefaultFields.h"
#include "WrittenFiles.h"
#include "format/SaveCommand.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <sys/stat.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The box "Загружать при запуске игры" and what the save does with the game folder's files:
// autoexec.cfg as the box says, a player's own files of the same name replaced only once asked,
// the names of the game's own files refused or asked about.
class TestLoadAtStart : public QObject, private MainWindowFixture
{
    Q_OBJECT

    QCheckBox *box() const { return child<QCheckBox>("cbAutoExec"); }
    QStringList filesHere() const
    {
        return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A window started now, as a player starting the program again has it.
    bool boxAtStartUp() const
    {
        TfmMain again;
        return again.findChild<QCheckBox *>(QStringLiteral("cbAutoExec"))->isChecked();
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Ticked exactly where autoexec.cfg of the folder runs the config of the name shown: at
    // start-up, after a folder is chosen and after a config is opened.
    void boxShowsTheFolder()
    {
        QVERIFY(show());
        QVERIFY(!box()->isChecked());
        writeFile(QStringLiteral("autoexec.cfg"), "exec lunmar.cfg // torvek\r\nbind x y\r\n");
        QVERIFY(boxAtStartUp());
        // A line of the player's own runs it too, but the box neither shows nor takes it out.
        writeFile(QStringLiteral("autoexec.cfg"), "exec lunmar\r\nexec other.cfg // torvek\r\n");
        QVERIFY(!boxAtStartUp());

        const QString mod = homeFolder() + QStringLiteral("/.q3a/cpma");
        const QString other = homeFolder() + QStringLiteral("/.q3a/osp");
        QVERIFY(QDir().mkpath(mod));
        QVERIFY(QDir().mkpath(other));
        writeFile(mod + QStringLiteral("/z.pk3"), "");
        writeFile(mod + QStringLiteral("/autoexec.cfg"), "exec lunmar.cfg // torvek\n");
        writeFile(other + QStringLiteral("/q3config.cfg"), "");
        writeFile(other + QStringLiteral("/autoexec.cfg"), "exec other.cfg // torvek\n");
        chooseFromFolderMenu(QStringLiteral("~/.q3a/cpma"));
        QVERIFY(box()->isChecked());
        chooseFromFolderMenu(QStringLiteral("~/.q3a/osp"));
        QVERIFY(!box()->isChecked());

        // Opening "other.cfg" names the config "other", which this autoexec.cfg runs.
        QString name = QStringLiteral("other");
        saveConfigFiles(name, DefaultFields());
        BoxAnswerer answerer({QMessageBox::Ok});
        window->openConfig(QDir::current().filePath(QStringLiteral("other.cfg")));
        QVERIFY(!answerer.timedOut());
        QCOMPARE(child<QLineEdit>("edCfgName")->text(), QStringLiteral("other"));
        QVERIFY(box()->isChecked());
    }

    // After both files, the save puts the program's line first in autoexec.cfg or takes it out,
    // as the box says; the player's lines stay.
    void saveFollowsTheBox()
    {
        QVERIFY(show());
        writeFile(QStringLiteral("autoexec.cfg"), "bind x y\n");
        box()->setChecked(true);
        QCOMPARE(pressSave({QMessageBox::Yes, QMessageBox::Yes}).size(), 2);
        QCOMPARE(readFile(QStringLiteral("autoexec.cfg")),
                 QByteArray("exec lunmar.cfg // torvek\nbind x y\n"));
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")), settings(DefaultFields()));

        box()->setChecked(false);
        QCOMPARE(pressSave({QMessageBox::Yes, QMessageBox::Yes}).size(), 2);
        QCOMPARE(readFile(QStringLiteral("autoexec.cfg")), QByteArray("bind x y\n"));
        QCOMPARE(filesHere(),
                 (QStringList{u"autoexec.cfg"_qs, u"lunmar.cfg"_qs, u"lunmar1.cfg"_qs}));
    }

    // An autoexec.cfg that cannot take the line: the pair is saved all the same, and the error box
    // says so and why autoexec.cfg is not changed.
    void autoExecFailureKeepsThePair()
    {
        QVERIFY(show());
        QVERIFY(QDir().mkdir(QStringLiteral("autoexec.cfg")));
        box()->setChecked(true);
        const auto boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[2].caption, QStringLiteral("Torvek v1.0"));
        QCOMPARE(boxes[2].icon, QMessageBox::Critical);
        QCOMPARE(boxes[2].text,
                 QStringLiteral("Конфиг сохранён: файлы «lunmar.cfg» и «lunmar1.cfg» записаны. А "
                                "autoexec.cfg не изменён: autoexec.cfg — не обычный файл, а "
                                "папка, канал или устройство."));
        QCOMPARE(readFile(QStringLiteral("lunmar.cfg")), bindList(DefaultFields()));
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")), settings(DefaultFields()));
        QVERIFY(QFileInfo(QStringLiteral("autoexec.cfg")).isDir());
    }

    // autoexec.cfg is written only after both files: where the pair fails, it is left as it was.
    void pairFailureLeavesAutoExec()
    {
        QVERIFY(show());
        QVERIFY(QDir().mkdir(QStringLiteral("lunmar1.cfg")));
        writeFile(QStringLiteral("autoexec.cfg"), "bind x y\n");
        box()->setChecked(true);
        // The folder in the settings file's place is no file of this program's: asked, then Yes.
        const auto boxes =
            pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
        QCOMPARE(boxes.size(), 4);
        QCOMPARE(boxes[3].icon, QMessageBox::Critical);
        QCOMPARE(readFile(QStringLiteral("autoexec.cfg")), QByteArray("bind x y\n"));
    }

    // The game's own file names: autoexec with the box ticked would run itself and is refused;
    // default replaces the game's defaults and is asked about, as q3config is.
    void enginesOwnNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("said");  // a part of the third box; "" for none
        QTest::addColumn<bool>("question"); // a Yes/No box, answered No first, then Yes
        QTest::newRow("autoexec, ticked: refused")
            << u"autoexec"_qs << true << u"запускал бы сам себя"_qs << false;
        QTest::newRow("AutoExec, ticked: refused")
            << u"AutoExec"_qs << true << u"запускал бы сам себя"_qs << false;
        QTest::newRow("autoexec, unticked: a config like any")
            << u"autoexec"_qs << false << u""_qs << false;
        QTest::newRow("default: asked")
            << u"default"_qs << false << u"вместо своего собственного"_qs << true;
        QTest::newRow("Default, ticked: asked")
            << u"Default"_qs << true << u"вместо своего собственного"_qs << true;
        QTest::newRow("q3config: asked") << u"q3config"_qs << false << u"пишет сама"_qs << true;
        // Not the game's, but refused beside them: files the player would not see.
        QTest::newRow("a hidden name: refused")
            << u".x"_qs << false << u"«.x.cfg» и «.x1.cfg» были бы скрытыми"_qs << false;
        QTest::newRow("a hidden name in a folder: refused")
            << u"sub/.x"_qs << true << u"были бы скрытыми"_qs << false;
    }
    void enginesOwnNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ticked);
        QFETCH(QString, said);
        QFETCH(bool, question);

        QVERIFY(show());
        child<QLineEdit>("edCfgName")->setText(name);
        box()->setChecked(ticked);
        auto boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
        if (said.isEmpty()) {
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(filesHere(), (QStringList{name + u".cfg"_qs, name + u"1.cfg"_qs}));
            return;
        }
        QCOMPARE(boxes.size(), 3);
        QVERIFY2(boxes[2].text.contains(said), qPrintable(boxes[2].text));
        QCOMPARE(boxes[2].buttons, question ? QMessageBox::Yes | QMessageBox::No
                                            : QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(filesHere(), QStringList());
        if (!question)
            return;
        // Yes once for the name: the game's file is the one asked about, not asked again.
        boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        QCOMPARE(boxes.size(), 3);
        QStringList files{name + u".cfg"_qs, name + u"1.cfg"_qs};
        if (ticked)
            files.prepend(u"autoexec.cfg"_qs);
        QCOMPARE(filesHere(), files);
    }

    // A file of the pair's name that this program did not write is replaced only once asked,
    // naming it; No leaves every file as it was. Its own files it replaces without a word.
    void playersOwnFileAskedFirst()
    {
        QVERIFY(show());
        const QByteArray own = "bind c \"weapon 1\"\r\n";
        writeFile(QStringLiteral("lunmar1.cfg"), own);
        writeFile(QStringLiteral("autoexec.cfg"), "exec lunmar\r\n");
        box()->setChecked(true);
        auto boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[2].caption, QStringLiteral("Вопрос"));
        QCOMPARE(boxes[2].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY2(boxes[2].text.startsWith(QStringLiteral("Файл «lunmar1.cfg» в папке игры записан "
                                                         "не этой программой")),
                 qPrintable(boxes[2].text));
        QCOMPARE(filesHere(), (QStringList{u"autoexec.cfg"_qs, u"lunmar1.cfg"_qs}));
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")), own);
        QCOMPARE(readFile(QStringLiteral("autoexec.cfg")), QByteArray("exec lunmar\r\n"));

        boxes = pressSave({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes});
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(readFile(QStringLiteral("lunmar1.cfg")), settings(DefaultFields()));
        QCOMPARE(pressSave({QMessageBox::Yes, QMessageBox::Yes}).size(), 2);
    }
};

TORVEK_WIDGET_TEST_MAIN(TestLoadAtStart)
#include "tst_loadatstart.moc"
