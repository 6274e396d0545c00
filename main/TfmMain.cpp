#include "main/TfmMain.h"
#include "ui_TfmMain.h"

#include "main/FieldLabels.h"
#include "main/WindowFields.h"
#include "platform/ErrorBox.h"
#include "platform/FixedBorder.h"
#include "platform/LineBreakValidator.h"
#include "platform/YesNoBox.h"
#include "screen/TfmScreen.h"
#include "writer/Presets.h"
#include "writer/SaveCommand.h"

#include <QIcon>
#include <QMessageBox>
#include <QTabBar>

TfmMain *fmMain = nullptr;

// The pictures are linked in from a static library, where nothing else would pull them in.
static void initResources()
{
    Q_INIT_RESOURCE(assets);
}

TfmMain::TfmMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TfmMain>())
{
    initResources();
    setObjectName(QStringLiteral("fmMain"));
    ui->setupUi(this);
    QIcon icon(QStringLiteral(":/assets/icon32.png"));
    icon.addFile(QStringLiteral(":/assets/icon16.png"));
    setWindowIcon(icon);
    QTabBar *tabs = ui->pcMain->tabBar();
    tabs->setCursor(Qt::PointingHandCursor);
    // Flat buttons in one row: all ten captions fit the width of the window.
    tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 6px; margin: 2px 3px 2px 0; border: 1px solid palette(mid);"
        " background: palette(button); }"
        "QTabBar::tab:selected { background: palette(midlight); border-color: palette(shadow); }"
        "QTabBar::tab:hover:!selected { border-color: palette(dark); }"));

    auto *lineBreaks = new LineBreakValidator(this);
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setValidator(lineBreaks);

    fields_ = std::make_unique<WindowFields>(this);
    labels_ = new FieldLabels(this);

    connect(ui->pcMain, &QTabWidget::currentChanged, this, guarded([this](int index) {
                if (ui->pcMain->widget(index) == ui->tsExit)
                    tsExitShow();
            }));
    connect(ui->btSave, &QPushButton::clicked, this, guarded([this] { btSaveClick(); }));
    connect(ui->btScreenShot, &QPushButton::clicked, this,
            guarded([this] { btScreenShotClick(); }));

    FormCreate();
}

TfmMain::~TfmMain() = default;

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
    YesNoBox::ask(QMessageBox::Information, QStringLiteral("Об авторе"),
                  QStringLiteral("Torvek v1.0 — программа для создания конфигов Quake III Arena.\n"
                                 "Автор: Lunmar.\n\n"
                                 "Приятной игры с новым конфигом!"),
                  this);
    if (YesNoBox::ask(QMessageBox::Question, QStringLiteral("Вопрос"),
                      QStringLiteral("Вы уверены, что указали все параметры?"), this)
        == QMessageBox::No)
        return;

    CfgName = ui->edCfgName->text();
    if (CfgName.isEmpty()) {
        // Going on would write hidden files named only ".cfg" and "1.cfg".
        QMessageBox::warning(this, QStringLiteral("Имя конфига"),
                             QStringLiteral("Вы не указали имя конфига!"));
        return;
    }
    saveConfigFiles(CfgName, *fields_);
}

void TfmMain::btScreenShotClick()
{
    const int preset = Presets::selectedVideo(*fields_);
    if (preset >= 0)
        ShowScreenShot(quint8(preset + 1));
}

void TfmMain::ShowScreenShot(quint8 preset)
{
    if (preset < 1 || preset > Presets::videoCount)
        return;
    fmScreen->preview(QStringLiteral("./Images/%1.jpg").arg(preset),
                      QString::fromUtf8(Presets::video[preset - 1].description));
}
