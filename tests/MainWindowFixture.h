#pragma once

#include "BoxAnswerer.h"

#include "files/GameFolder.h"
#include "main/TfmMain.h"
#include "screen/TfmScreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The main window and its hidden preview window, built fresh for each test function as start-up
// builds them, in a temporary current folder and with an empty temporary home folder and no
// remembered game folder, so that saves and previews touch nothing else.
class MainWindowFixture
{
public:
    TfmMain *window = nullptr;
    TfmScreen *screen = nullptr;

    // Start-up fills only the first page, the others when first shown. A test gets the window as
    // start-up leaves it, and shows the pages it works on, as a player would; a test that wants
    // every control at once asks for every page filled.
    enum class Pages { AsAtStartUp, AllFilled };

    void setUp(Pages pages = Pages::AsAtStartUp)
    {
        home_ = QDir::currentPath();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir::setCurrent(folder_->path()));
        homeFolder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(homeFolder_->isValid());
        userHome_ = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(homeFolder_->path()));
        GameFolder::forget();
        window = new TfmMain;
        if (pages == Pages::AllFilled)
            window->fillPages();
        fmMain = window;
        screen = new TfmScreen(window);
        fmScreen = screen;
    }

    void tearDown()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        delete window;
        window = nullptr;
        screen = nullptr;
        fmMain = nullptr;
        fmScreen = nullptr;
        QDir::setCurrent(home_);
        folder_.reset();
        GameFolder::forget();
        qputenv("HOME", userHome_);
        homeFolder_.reset();
    }

    // The temporary home folder of this test function.
    QString homeFolder() const { return homeFolder_->path(); }

    // Shows the window and waits until it is active, as the player first sees it.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowActive(window);
    }

    template <typename T = QWidget> T *child(const QString &name) const
    {
        T *widget = window->findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    template <typename T = QWidget> T *child(const char *name) const
    {
        return child<T>(QString::fromLatin1(name));
    }

    QTabWidget *pages() const { return child<QTabWidget>("pcMain"); }
    // Shows the pages in turn, as a player visits them, which makes each; ends on the last.
    void visit(std::initializer_list<int> indexes) const
    {
        for (const int index : indexes)
            pages()->setCurrentIndex(index);
    }

    // Presses the save button and answers its boxes in turn; what each box showed.
    QList<BoxAnswerer::Box> pressSave(QList<QMessageBox::StandardButton> answers)
    {
        BoxAnswerer answerer(std::move(answers));
        child<QPushButton>("btSave")->click();
        if (answerer.timedOut())
            QTest::qFail("a box was left up", __FILE__, __LINE__);
        return answerer.boxes;
    }

    // The names of the labels that are drawn bold.
    QStringList boldLabels() const
    {
        QStringList bold;
        for (const QLabel *label : window->findChildren<const QLabel *>()) {
            if (label->font().bold())
                bold << label->objectName();
        }
        return bold;
    }

    // Presses the folder button and picks the item of its menu with that text, from inside the
    // menu's own loop; what the menu offered, the checked item marked "* ". With "" nothing is
    // picked and the menu is closed.
    QStringList chooseFromFolderMenu(const QString &item, std::function<void()> then = {})
    {
        QStringList offered;
        QTimer::singleShot(0, window, [&] {
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *picked = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                offered << (action->isChecked() ? QStringLiteral("* ") : QString())
                               + action->text();
                if (action->text() == item)
                    picked = action;
            }
            if (!picked) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            if (then)
                QTimer::singleShot(0, window, then);
            menu->setActiveAction(picked);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        child<QPushButton>("btGameDir")->click();
        return offered;
    }

private:
    QString home_;
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray userHome_;
    std::unique_ptr<QTemporaryDir> homeFolder_;
};
