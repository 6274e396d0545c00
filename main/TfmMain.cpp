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
#include "format/ConfigReader.h"
#include "format/ExecLine.h"
#include "format/Presets.h"
#include "format/SaveCommand.h"
#include "main/BindingMarks.h"
#include "main/FieldLabels.h"
#include "main/KeyCapture.h"
#include "main/LazyPages.h"
#include "main/WindowFields.h"
#include "platform/ErrorBox.h"
#include "platform/FixedBorder.h"
#include "platform/LineBreakValidator.h"
#include "platform/SpinEdit.h"
#include "platform/YesNoBox.h"
#include "screen/TfmScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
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

// Why the game will not run the config of that name, in the player's words.
QString whyNameFails(NameFault fault, const QString &cfgName)
{
    const QString refused = QStringLiteral(": такие файлы игра не открывает.");
    switch (fault) {
    case NameFault::None:
        break;
    case NameFault::DoubleQuote:
        return QStringLiteral("в имени есть двойная кавычка (\"), а в команде exec её не "
                              "записать никак.");
    case NameFault::LineBreak:
        return QStringLiteral("в имени есть перевод строки.");
    case NameFault::NullCharacter:
        return QStringLiteral("в имени есть нулевой символ, а в имени файла его быть не может.");
    case NameFault::Backslash:
        return QStringLiteral("в имени есть обратная косая черта (\\): игра читает её как "
                              "разделитель папок.");
    case NameFault::TwoDots:
        return QStringLiteral("в имени две точки подряд (..)") + refused;
    case NameFault::EndsInDot:
        return QStringLiteral("имя кончается точкой, и в имени файла «%1.cfg» получаются две точки "
                              "подряд")
                   .arg(cfgName)
               + refused;
    case NameFault::TwoColons:
        return QStringLiteral("в имени два двоеточия подряд (::)") + refused;
    case NameFault::KeyFile:
        return QStringLiteral("в имени есть «q3key»") + refused;
    case NameFault::TooLong:
        return QStringLiteral("имя слишком длинное. Игра читает только первые %1 байта имени "
                              "файла «%2» и не найдёт его; латинская буква занимает один байт, "
                              "русская — два.")
            .arg(maxExecName)
            .arg(cfgName + QStringLiteral("1.cfg"));
    case NameFault::NoFileName:
        return QStringLiteral("имя кончается косой чертой (/), и у файлов не будет имени — только "
                              "«.cfg» и «1.cfg».");
    }
    return QString();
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
    setGameFolder(GameFolder::atStartUp());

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
    if (CfgName.trimmed().isEmpty()) {
        // Going on would write a hidden ".cfg" and a "1.cfg" beside it, or " .cfg" for spaces.
        QMessageBox::warning(this, QStringLiteral("Имя конфига"),
                             QStringLiteral("Вы не указали имя конфига!"));
        return;
    }
    if (const NameFault fault = nameFault(CfgName); fault != NameFault::None) {
        QMessageBox::warning(this, QStringLiteral("Имя конфига"),
                             QStringLiteral("Игра не сможет запустить конфиг с таким именем: ")
                                 + whyNameFails(fault, CfgName)
                                 + QStringLiteral("\nУкажите другое имя."));
        return;
    }
    if (CfgName.compare(QStringLiteral("q3config"), Qt::CaseInsensitive) == 0
        && YesNoBox::ask(QMessageBox::Question, QStringLiteral("Вопрос"),
                         QStringLiteral("Файл q3config.cfg игра пишет сама, когда вы из неё "
                                        "выходите, а список биндов на его месте сотрёт все "
                                        "остальные привязки клавиш.\n\nСохранить под именем "
                                        "%1?")
                             .arg(CfgName),
                         this)
               == QMessageBox::No)
        return;
    const WindowFields &windowFields = fields();
    const QStringList problems = marks_->problems();
    if (!problems.isEmpty()
        && YesNoBox::ask(QMessageBox::Warning, QStringLiteral("Вопрос"),
                         problems.join(QStringLiteral(";\n")) + QStringLiteral("; сохранить?"),
                         this)
               == QMessageBox::No)
        return;
    saveConfigFiles(CfgName, windowFields, gameFolder_);
}

void TfmMain::btOpenClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть конфиг"),
                                                      QFile::decodeName(gameFolder_),
                                                      QStringLiteral("Конфиги (*.cfg)"));
    if (!path.isEmpty())
        openConfig(path);
}

TfmMain::Loaded TfmMain::loadConfig(const QString &path)
{
    const ConfigReading reading = ConfigReader::readFile(GameFolder::pathOf(path), gameFolder_);
    const WindowFields &windowFields = fields();
    Loaded loaded;
    loaded.notes = reading.notes;
    loaded.settingsFile = reading.settingsFile;
    auto captionOf = [this](const QString &field) {
        const auto *label = findChild<QLabel *>(QStringLiteral("lb") + field.mid(2));
        QString caption = label ? label->text() : field;
        if (caption.endsWith(u':'))
            caption.chop(1);
        return caption;
    };
    marks_->hold();
    for (const ConfigReading::Text &text : reading.texts) {
        QLineEdit *field = windowFields.edit(text.field);
        if (!field)
            continue;
        if (field->isReadOnly()) {
            if (text.text == field->text())
                ++loaded.filled;
            else
                loaded.notes << QStringLiteral("%1: поле не меняется, в файле «%2»")
                                    .arg(captionOf(text.field), text.text);
            continue;
        }
        QString value = text.text;
        if (const auto *number = qobject_cast<const SpinEdit *>(field)) {
            value = number->clampedText(value);
            if (value != text.text)
                loaded.notes << QStringLiteral("%1: %2 вне пределов поля, взято %3")
                                    .arg(captionOf(text.field), text.text, value);
            else if (value.size() > field->maxLength())
                loaded.notes << QStringLiteral("%1: «%2» длиннее поля, обрезано")
                                    .arg(captionOf(text.field), value);
        }
        field->setText(value);
        ++loaded.filled;
    }
    for (const ConfigReading::Check &check : reading.checks) {
        if (QAbstractButton *button = windowFields.button(check.control)) {
            button->setChecked(check.on);
            ++loaded.filled;
        }
    }
    marks_->release();
    return loaded;
}

void TfmMain::openConfig(const QString &path)
{
    const Loaded loaded = loadConfig(path);
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QStringLiteral(".cfg"), Qt::CaseInsensitive))
        name.chop(4);
    // The game rewrites its own config; a bind list saved over it would lose the player's other
    // bindings, so its name is not taken.
    if (name.compare(QStringLiteral("q3config"), Qt::CaseInsensitive) != 0) {
        if (loaded.settingsFile && name.endsWith(u'1'))
            name.chop(1);
        ui->edCfgName->setText(name);
    }
    QString text = QStringLiteral("Заполнено полей: %1.").arg(loaded.filled);
    if (!loaded.notes.isEmpty())
        text +=
            QStringLiteral("\n\nНе перенесено:\n• ") + loaded.notes.join(QStringLiteral("\n• "));
    QMessageBox::information(this, QStringLiteral("Открыть конфиг"), text);
}

void TfmMain::setGameFolder(const QByteArray &folder)
{
    gameFolder_ = folder;
    ui->edGameDir->setText(GameFolder::shown(folder, GameFolder::home()));
}

void TfmMain::btGameDirClick()
{
    QFileDialog dialog(this, QStringLiteral("Выбрать папку игры"), QFile::decodeName(gameFolder_));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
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
