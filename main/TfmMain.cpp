#include "main/TfmMain.h"
#include "ui_AudioOptionsPage.h"
#include "ui_GameOptionsPage.h"
#include "ui_GamePlayPage.h"
#include "ui_MousePage.h"
#include "ui_MovePage.h"
#include "ui_OptionsPage.h"
#include "ui_TfmMain.h"
#include "ui_VideoOptionsPage.h"
#include "ui_WeaponsPage.h"

#include "files/GameFolder.h"
#include "format/AutoExec.h"
#include "format/Presets.h"
#include "main/BindingMarks.h"
#include "main/FieldLabels.h"
#include "main/KeyCapture.h"
#include "main/LazyPages.h"
#include "main/OpenFlow.h"
#include "main/SaveFlow.h"
#include "main/WindowFields.h"
#include "platform/ErrorBox.h"
#include "platform/FixedBorder.h"
#include "platform/LineBreakValidator.h"
#include "screen/TfmScreen.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QShortcut>
#include <QTabBar>

#include <algorithm>

TfmMain *fmMain = nullptr;

// The pictures are linked in from a static library, where nothing else would pull them in.
static void initResources()
{
    Q_INIT_RESOURCE(assets);
}

namespace {

// Read as PNG by name: guessing the format would load every image format plugin there is.
QIcon programIcon()
{
    QIcon icon;
    for (const char *name : {":/assets/icon16.png", ":/assets/icon32.png"}) {
        QImageReader reader(QString::fromLatin1(name), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// The installed screenshots, found from the program's own place, so that any prefix works.
QString installedScreenShot(quint8 preset)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/" TORVEK_DATA_FROM_BIN "/Images/%1.jpg").arg(preset));
}

template <typename Form> void setUpPage(QWidget *page)
{
    Form().setupUi(page);
}

} // namespace

TfmMain::TfmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfmMain>())
{
    initResources();
    setObjectName(QStringLiteral("fmMain"));
    ui->setupUi(this);
    setWindowIcon(programIcon());
    QTabBar *tabs = ui->pcMain->tabBar();
    tabs->setCursor(Qt::PointingHandCursor);
    // Flat buttons in one row: all ten captions fit the width of the window.
    tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 6px; margin: 2px 3px 2px 0; border: 1px solid palette(mid);"
        " background: palette(button); }"
        "QTabBar::tab:selected { background: palette(midlight); border-color: palette(shadow); }"
        "QTabBar::tab:hover:!selected { border-color: palette(dark); }"));

    lineBreaks_ = new LineBreakValidator(this);
    keyCapture_ = new KeyCapture(this);
    marks_ = new BindingMarks(this);
    setUpFields(ui->tsMain);
    // The other pages are filled when first shown: start-up builds only what the player sees.
    pages_ = new LazyPages(this);
    const std::pair<QWidget *, LazyPages::Fill> pageForms[] = {
        {ui->tsWeapons, setUpPage<Ui::WeaponsPage>},
        {ui->tsMove, setUpPage<Ui::MovePage>},
        {ui->tsGamePlay, setUpPage<Ui::GamePlayPage>},
        {ui->tsOptions, setUpPage<Ui::OptionsPage>},
        {ui->tsMouse, setUpPage<Ui::MousePage>},
        {ui->tsGameOptions, setUpPage<Ui::GameOptionsPage>},
        {ui->tsVideoOptions,
         [this](QWidget *page) {
             Ui::VideoOptionsPage form;
             form.setupUi(page);
             connect(form.btScreenShot, &QPushButton::clicked, this,
                     guarded([this] { btScreenShotClick(); }));
         }},
        {ui->tsAudioOptions, setUpPage<Ui::AudioOptionsPage>},
    };
    for (const auto &[page, setUp] : pageForms) {
        // Filling runs from the page's show event, where nothing may unwind.
        pages_->add(page, guarded([this, setUp = setUp](QWidget *filled) {
                        setUp(filled);
                        setUpFields(filled);
                        // A key is marked against every other binding field, so the three
                        // binding pages are there together.
                        if (isBindingPage(filled)) {
                            for (QWidget *other : bindingPages())
                                pages_->fill(other);
                        }
                    }));
    }

    connect(ui->pcMain, &QTabWidget::currentChanged, this, guarded([this](int index) {
                QWidget *page = ui->pcMain->widget(index);
                // The page change has handed the focus over, as Tab would: typing replaces.
                auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                if (field && page->isAncestorOf(field))
                    field->selectAll();
                if (page == ui->tsExit)
                    tsExitShow();
            }));
    connect(ui->btSave, &QPushButton::clicked, this, guarded([this] { btSaveClick(); }));
    connect(ui->btOpen, &QPushButton::clicked, this, guarded([this] { btOpenClick(); }));
    auto *open = new QShortcut(QKeySequence::Open, this);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, guarded([this] { btOpenClick(); }));
    connect(ui->btGameDir, &QPushButton::clicked, this, guarded([this] { btGameDirClick(); }));
    // Enter opens the folder menu as Space does, as in a dialog.
    ui->btGameDir->setAutoDefault(true);
    setGameFolder(GameFolder::atStartUp());
    const auto windowFields = [this]() -> const WindowFields & { return fields(); };
    saveFlow_ =
        std::make_unique<SaveFlow>(this, *ui->edCfgName, *ui->cbAutoExec, *marks_, windowFields);
    openFlow_ = std::make_unique<OpenFlow>(this, *ui->edCfgName, *marks_, windowFields);

    FormCreate();
}

TfmMain::~TfmMain() = default;

std::array<QWidget *, 3> TfmMain::bindingPages() const
{
    return {ui->tsWeapons, ui->tsMove, ui->tsGamePlay};
}

bool TfmMain::isBindingPage(const QWidget *page) const
{
    const auto pages = bindingPages();
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

void TfmMain::setUpFields(QWidget *page)
{
    new FieldLabels(page);
    const bool bindings = isBindingPage(page);
    for (QLineEdit *field : page->findChildren<QLineEdit *>()) {
        field->setValidator(lineBreaks_);
        if (bindings)
            keyCapture_->install(field);
    }
    if (bindings)
        marks_->addPage(page);
}

void TfmMain::fillPages()
{
    pages_->fillAll();
}

const WindowFields &TfmMain::fields()
{
    if (!fields_) {
        fillPages();
        fields_ = std::make_unique<WindowFields>(this);
    }
    return *fields_;
}

void TfmMain::FormCreate()
{
    move(1, 1);
    ui->pcMain->setCurrentIndex(0);
    FixedBorder::install(this);
}

void TfmMain::FormActivate()
{
    // As when tabbing in: the whole name is selected, so typing replaces it.
    ui->edCfgName->setFocus(Qt::TabFocusReason);
}

bool TfmMain::event(QEvent *event)
{
    // The window is activated once, when it is first shown; returning from a box or the preview
    // gives the focus back to where it was.
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        const bool handled = QWidget::event(event);
        guarded([this] { FormActivate(); })();
        return handled;
    }
    return QWidget::event(event);
}

void TfmMain::tsExitShow()
{
    close();
}

void TfmMain::btSaveClick()
{
    saveFlow_->run(CfgName, gameFolder_);
}

void TfmMain::btOpenClick()
{
    openFlow_->choose(gameFolder_);
    showAutoExec();
}

void TfmMain::openConfig(const QString &path)
{
    openFlow_->open(path, gameFolder_);
    showAutoExec();
}

void TfmMain::setGameFolder(const QByteArray &folder)
{
    gameFolder_ = folder;
    ui->edGameDir->setText(GameFolder::shown(folder, GameFolder::home()));
    showAutoExec();
}

void TfmMain::showAutoExec()
{
    ui->cbAutoExec->setChecked(AutoExec::runsIn(gameFolder_, ui->edCfgName->text()));
}

void TfmMain::btGameDirClick()
{
    // Looked for at each press: a game or a mod installed meanwhile is there.
    QList<QByteArray> folders = GameFolder::found(GameFolder::home(), GameFolder::remembered());
    if (!folders.contains(gameFolder_))
        folders.prepend(gameFolder_);
    QMenu menu(ui->btGameDir);
    menu.setObjectName(QStringLiteral("mnGameDir"));
    auto *group = new QActionGroup(&menu);
    for (const QByteArray &folder : folders) {
        QAction *action = menu.addAction(GameFolder::shown(folder, GameFolder::home()));
        action->setData(folder);
        action->setCheckable(true);
        action->setChecked(folder == gameFolder_);
        group->addAction(action);
    }
    menu.addSeparator();
    QAction *other = menu.addAction(QStringLiteral("Другая папка…"));
    QAction *chosen = menu.exec(ui->btGameDir->mapToGlobal(QPoint(0, ui->btGameDir->height())));
    if (!chosen)
        return;
    if (chosen == other) {
        chooseOtherFolder();
        return;
    }
    setGameFolder(chosen->data().toByteArray());
    GameFolder::remember(gameFolder_);
}

void TfmMain::chooseOtherFolder()
{
    QFileDialog dialog(this, QStringLiteral("Выбрать папку игры"), QFile::decodeName(gameFolder_));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Choosing a folder deletes nothing: Qt's dialog would remove a folder, with all it holds, in
    // the window's thread.
    dialog.setOption(QFileDialog::ReadOnly);
    // The engines keep their game folders under hidden ones (~/.q3a/baseq3).
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setGameFolder(GameFolder::pathOf(dialog.selectedFiles().constFirst()));
    GameFolder::remember(gameFolder_);
}

void TfmMain::btScreenShotClick()
{
    const int preset = Presets::selectedVideo(fields());
    if (preset >= 0)
        ShowScreenShot(quint8(preset + 1));
}

void TfmMain::ShowScreenShot(quint8 preset)
{
    if (preset < 1 || preset > Presets::videoCount)
        return;
    // A folder of the player's own pictures wins over the installed ones.
    QString path = QStringLiteral("./Images/%1.jpg").arg(preset);
    if (!QFile::exists(path))
        path = installedScreenShot(preset);
    fmScreen->preview(path, QString::fromUtf8(Presets::video[preset - 1].description));
}
