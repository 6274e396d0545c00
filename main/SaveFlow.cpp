/*
 * Runs a save as a chain of boxes. run shows a notice and a confirmation, checks the name with
 * nameTaken, lists binding conflicts through problemLines, and asks about foreign files with
 * replaceTaken. Only then does it write the pair and update autoexec.cfg. Every refusal returns
 * before saveConfigFiles is called. The helpers in the anonymous namespace only turn name faults
 * and binding problems into the player's words for those boxes.
 */
#include "main/SaveFlow.h"

#include "engine/EngineKeys.h"
#include "format/AutoExec.h"
#include "format/ExecLine.h"
#include "format/SaveCommand.h"
#include "main/BindingMarks.h"
#include "main/WindowFields.h"
#include "platform/ErrorBox.h"
#include "platform/YesNoBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// A line of the conflict question for each binding the game would not keep as the window shows it.
QStringList problemLines(const std::vector<BindingMarks::Problem> &problems)
{
    QStringList lines;
    for (const BindingMarks::Problem &problem : problems) {
        // Each problem has at least one action, since front() is read unchecked. In the shared-key
        // case the actions are listed in order and the last one is named as the one the game
        // keeps. For example, actions A and B on one key read «A», «B» and say only «B» fires.
        const QString &action = problem.actions.front();
        // The empty-field case is tested before the unknown-key case. Both have no key, and only
        // the text tells them apart.
        if (problem.key == EngineKeys::noKey && problem.text.isEmpty())
            lines
                << QStringLiteral("«%1»: поле пустое, действие останется без клавиши").arg(action);
        else if (problem.key == EngineKeys::noKey)
            lines << QStringLiteral("«%1»: «%2» — такой клавиши игра не знает, действие "
                                    "останется без клавиши")
                         .arg(action, problem.text);
        else
            lines << QStringLiteral("Клавиша «%1» стоит на «%2»: в игре сработает только «%3»")
                         .arg(EngineKeys::nameOf(problem.key),
                              problem.actions.join(QStringLiteral("», «")), problem.actions.back());
    }
    return lines;
}

// Why the game will not run the config of that name, in the player's words.
QString whyNameFails(NameFault fault, const QString &cfgName)
{
    // A shared ending for the four faults where the game refuses the file outright.
    const QString refused = QStringLiteral(": такие файлы игра не открывает.");
    switch (fault) {
    // None gives no text: break falls through to the empty string at the end.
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
    // For example, the name "abc." gives the file "abc..cfg", which trips the two-dots rule.
    case NameFault::EndsInDot:
        return QStringLiteral("имя кончается точкой, и в имени файла «%1.cfg» получаются две точки "
                              "подряд")
                   .arg(cfgName)
               + refused;
    case NameFault::TwoColons:
        return QStringLiteral("в имени два двоеточия подряд (::)") + refused;
    case NameFault::KeyFile:
        return QStringLiteral("в имени есть «q3key»") + refused;
    // Of the pair, name plus "1.cfg" is the longer file name, so it is the one quoted. For
    // example, "abc" is shown as "abc1.cfg".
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

// The game's own files, which the save asks about by name.
bool isEngineFile(const QString &cfgName)
{
    // The comparison ignores case, so "Q3Config" or "DEFAULT" count too. A name with a folder part
    // does not.
    return cfgName.compare(QStringLiteral("q3config"), Qt::CaseInsensitive) == 0
           || cfgName.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0;
}

} // namespace

SaveFlow::SaveFlow(QWidget *window, const QLineEdit &cfgNameField,
                   const QAbstractButton &loadAtStart, const BindingMarks &marks, Fields fields)
    : window_(window), cfgNameField_(cfgNameField), loadAtStart_(loadAtStart), marks_(marks),
      fields_(std::move(fields))
{
}

void SaveFlow::run(QString &cfgName, const QByteArray &folder)
{
    // The answer to this box is ignored; it only informs.
    YesNoBox::ask(QMessageBox::Information, QStringLiteral("Об авторе"),
                  QStringLiteral("Torvek v1.0 — программа для создания конфигов Quake III Arena.\n"
                                 "Автор: Lunmar.\n\n"
                                 "Приятной игры с новым конфигом!"),
                  window_);
    if (YesNoBox::ask(QMessageBox::Question, QStringLiteral("Вопрос"),
                      QStringLiteral("Вы уверены, что указали все параметры?"), window_)
        == QMessageBox::No)
        return;

    // cfgName takes the field's text before any check, so the caller holds it even when a check
    // ends the save.
    cfgName = cfgNameField_.text();
    if (!nameTaken(cfgName))
        return;
    // Taken before the problems are listed: making the fields fills the pages not yet shown. Those
    // pages add their binding fields to the marks, so the conflicts cover every binding.
    const WindowFields &windowFields = fields_();
    const QStringList problems = problemLines(marks_.problems());
    if (!problems.isEmpty()
        && YesNoBox::ask(QMessageBox::Warning, QStringLiteral("Вопрос"),
                         QStringLiteral("Не у каждого действия в игре будет своя клавиша:\n• ")
                             + problems.join(QStringLiteral(";\n• "))
                             + QStringLiteral(".\n\nСохранить конфиг так? Да — сохранить как "
                                              "есть, Нет — вернуться и исправить."),
                         window_)
               == QMessageBox::No)
        return;
    // Asked last, after the name and binding questions. Only after this does the save write
    // anything.
    if (!replaceTaken(cfgName, folder))
        return;
    // Copied before writing, since writing appends "1" to cfgName. The autoexec update needs the
    // plain name. The error box shows both names, because both files exist by then.
    const QString name = cfgName;
    saveConfigFiles(cfgName, windowFields, folder);
    // Only once both files are complete: a failure here leaves a whole pair.
    try {
        AutoExec::update(folder, name, loadAtStart_.isChecked());
    } catch (const AutoExecError &error) {
        ErrorBox::show(QStringLiteral("Конфиг сохранён: файлы «%1.cfg» и «%2.cfg» записаны. А "
                                      "autoexec.cfg не изменён: %3")
                           .arg(name, cfgName, error.message()));
    }
}

bool SaveFlow::replaceTaken(const QString &cfgName, const QByteArray &folder)
{
    // The files of the pair that lack this program's header, as the box below tells the player.
    QStringList files = foreignFiles(cfgName, folder);
    // The name's own question has told what replacing that file does.
    if (isEngineFile(cfgName))
        files.removeAll(cfgName + QStringLiteral(".cfg"));
    // With no foreign file left, the save goes on without a box.
    if (files.isEmpty())
        return true;
    // Each name is put in guillemets first, so the single and joined forms read alike.
    for (QString &file : files)
        file = QStringLiteral("«%1»").arg(file);
    const QString text =
        files.size() == 1
            ? QStringLiteral("Файл %1 в папке игры записан не этой программой: в нём нет её "
                             "заголовка. Может быть, это ваш собственный конфиг. Сохранение "
                             "заменит его.\n\nЗаменить?")
                  .arg(files.constFirst())
            : QStringLiteral("Файлы %1 в папке игры записаны не этой программой: в них нет её "
                             "заголовка. Может быть, это ваш собственный конфиг. Сохранение "
                             "заменит их.\n\nЗаменить?")
                  .arg(files.join(QStringLiteral(" и ")));
    // Only Yes lets the save replace them; No or closing the box ends it.
    return YesNoBox::ask(QMessageBox::Warning, QStringLiteral("Вопрос"), text, window_)
           == QMessageBox::Yes;
}

bool SaveFlow::nameTaken(const QString &cfgName)
{
    // A name of spaces only counts as empty, as trimmed() drops them.
    if (cfgName.trimmed().isEmpty()) {
        // Going on would write a hidden ".cfg" and a "1.cfg" beside it, or " .cfg" for spaces.
        QMessageBox::warning(window_, QStringLiteral("Имя конфига"),
                             QStringLiteral("Вы не указали имя конфига!"));
        return false;
    }
    // Any fault the game would refuse ends the save with its reason, and no question is asked.
    if (const NameFault fault = nameFault(cfgName); fault != NameFault::None) {
        QMessageBox::warning(window_, QStringLiteral("Имя конфига"),
                             QStringLiteral("Игра не сможет запустить конфиг с таким именем: ")
                                 + whyNameFails(fault, cfgName)
                                 + QStringLiteral("\nУкажите другое имя."));
        return false;
    }
    // The game runs such files, but the player would not see them in the folder.
    if (const QString file = cfgName.section(u'/', -1); file.startsWith(u'.')) {
        QMessageBox::warning(window_, QStringLiteral("Имя конфига"),
                             QStringLiteral("Имя начинается с точки, и файлы «%1.cfg» и «%2.cfg» "
                                            "были бы скрытыми: в папке их не видно.\nУкажите "
                                            "другое имя.")
                                 .arg(file, file + u'1'));
        return false;
    }
    // This check applies only while the start box is ticked; unticked, the name "autoexec" passes
    // here.
    if (loadAtStart_.isChecked()
        && cfgName.compare(QStringLiteral("autoexec"), Qt::CaseInsensitive) == 0) {
        QMessageBox::warning(window_, QStringLiteral("Имя конфига"),
                             QStringLiteral("С галочкой «Загружать при запуске игры» конфиг "
                                            "%1 запускал бы сам себя: игра выполняет autoexec.cfg "
                                            "при запуске, а его первая строка выполняла бы "
                                            "autoexec.cfg снова, и так до переполнения буфера "
                                            "команд игры.\nУкажите другое имя или снимите "
                                            "галочку.")
                                 .arg(cfgName));
        return false;
    }
    // Stays empty for every name but the two engine files, which get a question of their own.
    QString question;
    if (cfgName.compare(QStringLiteral("q3config"), Qt::CaseInsensitive) == 0)
        question = QStringLiteral("Файл q3config.cfg игра пишет сама, когда вы из неё выходите, а "
                                  "список биндов на его месте сотрёт все остальные привязки "
                                  "клавиш.");
    else if (cfgName.compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0)
        question = QStringLiteral("Файл default.cfg из папки игры игра выполняет при каждом "
                                  "запуске вместо своего собственного, и её привязки клавиш по "
                                  "умолчанию пропадут.");
    // Without a question the name passes with no box; otherwise only Yes goes on.
    return question.isEmpty()
           || YesNoBox::ask(QMessageBox::Question, QStringLiteral("Вопрос"),
                            question + QStringLiteral("\n\nСохранить под именем %1?").arg(cfgName),
                            window_)
                  == QMessageBox::Yes;
}
