#include "main/SaveFlow.h"

#include "format/ExecLine.h"
#include "format/SaveCommand.h"
#include "main/BindingMarks.h"
#include "main/WindowFields.h"
#include "platform/YesNoBox.h"

#include <QLineEdit>
#include <QMessageBox>

namespace {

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

SaveFlow::SaveFlow(QWidget *window, const QLineEdit &cfgNameField, const BindingMarks &marks,
                   Fields fields)
    : window_(window), cfgNameField_(cfgNameField), marks_(marks), fields_(std::move(fields))
{
}

void SaveFlow::run(QString &cfgName, const QByteArray &folder)
{
    YesNoBox::ask(QMessageBox::Information, QStringLiteral("Об авторе"),
                  QStringLiteral("Torvek v1.0 — программа для создания конфигов Quake III Arena.\n"
                                 "Автор: Lunmar.\n\n"
                                 "Приятной игры с новым конфигом!"),
                  window_);
    if (YesNoBox::ask(QMessageBox::Question, QStringLiteral("Вопрос"),
                      QStringLiteral("Вы уверены, что указали все параметры?"), window_)
        == QMessageBox::No)
        return;

    cfgName = cfgNameField_.text();
    if (!nameTaken(cfgName))
        return;
    const WindowFields &windowFields = fields_();
    const QStringList problems = marks_.problems();
    if (!problems.isEmpty()
        && YesNoBox::ask(QMessageBox::Warning, QStringLiteral("Вопрос"),
                         QStringLiteral("Не у каждого действия в игре будет своя клавиша:\n• ")
                             + problems.join(QStringLiteral(";\n• "))
                             + QStringLiteral(".\n\nСохранить конфиг так? Да — сохранить как "
                                              "есть, Нет — вернуться и исправить."),
                         window_)
               == QMessageBox::No)
        return;
    saveConfigFiles(cfgName, windowFields, folder);
}

bool SaveFlow::nameTaken(const QString &cfgName)
{
    if (cfgName.trimmed().isEmpty()) {
        // Going on would write a hidden ".cfg" and a "1.cfg" beside it, or " .cfg" for spaces.
        QMessageBox::warning(window_, QStringLiteral("Имя конфига"),
                             QStringLiteral("Вы не указали имя конфига!"));
        return false;
    }
    if (const NameFault fault = nameFault(cfgName); fault != NameFault::None) {
        QMessageBox::warning(window_, QStringLiteral("Имя конфига"),
                             QStringLiteral("Игра не сможет запустить конфиг с таким именем: ")
                                 + whyNameFails(fault, cfgName)
                                 + QStringLiteral("\nУкажите другое имя."));
        return false;
    }
    return cfgName.compare(QStringLiteral("q3config"), Qt::CaseInsensitive) != 0
           || YesNoBox::ask(QMessageBox::Question, QStringLiteral("Вопрос"),
                            QStringLiteral("Файл q3config.cfg игра пишет сама, когда вы из неё "
                                           "выходите, а список биндов на его месте сотрёт все "
                                           "остальные привязки клавиш.\n\nСохранить под именем "
                                           "%1?")
                                .arg(cfgName),
                            window_)
                  == QMessageBox::Yes;
}
