/*
 * Reads a config script the way the engine would run it, so a form can be filled from it. Reader
 * puts the script into a model of the engine's command buffer and runs it line by line. Binds,
 * unbinds, variable settings and nested exec files, which it fetches through the given FindFile,
 * change its tables. Once the buffer is empty it turns those tables into field texts, checkbox
 * states, preset choices and notes in Russian for the player. readFile() resolves exec'd names
 * against the game folder when the file lies inside it, and against the file's own folder
 * otherwise.
 */
#include "format/ConfigReader.h"

#include "files/RegularFile.h"

#include "engine/Cp1251.h"
#include "engine/EngineFiles.h"
#include "engine/EngineKeys.h"
#include "engine/EngineScript.h"
#include "format/Layout.h"
#include "format/Presets.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

// The message goes through toStdString() as UTF-8 and message() decodes it back the same way, so
// Russian text comes back intact.
ConfigReadError::ConfigReadError(const QString &message) : std::runtime_error(message.toStdString())
{
}

QString ConfigReadError::message() const
{
    return QString::fromStdString(what());
}

namespace ConfigReader {

namespace {

// exec follows exec; the engine goes on until its command buffer overflows, or for good where
// each file runs the next from its last line. The reader stops at this depth, and once it has
// gone through this many bytes of scripts (files that run each other twice over would take it
// through more of them than the game ever runs).
constexpr int maxExecDepth = 32;
// A budget for all scripts taken together, counted with insertedSize() at each insert, the opened
// file included.
constexpr qsizetype maxScriptBytes = 4 * 1024 * 1024;
// At most this many ignored commands are quoted in the summary note, each cut to exampleLength
// characters.
constexpr int examplesShown = 4;
constexpr qsizetype exampleLength = 40;

QString shortened(const QString &text)
{
    // A 45-character command becomes its first 39 characters plus an ellipsis, 40 in all; one of
    // 40 or fewer stays as it is.
    return text.size() <= exampleLength ? text : text.left(exampleLength - 1) + u'…';
}

// Text in a script is the code page the program writes; only file names are the file system's.
QString text(const QByteArray &bytes)
{
    return fromCp1251(bytes);
}

// order grows by one with every successful bind, so sorting by it gives the order the file bound
// keys in.
struct Bound {
    QString keyText; // the key as the file names it
    QByteArray command;
    int order;
};

// Single use: read() moves reading_ out, so each Reader reads one script.
class Reader
{
public:
    // Settings and preset variables are keyed by lowercased name, and set() lowercases too, so
    // "R_Mode" and "r_mode" match.
    explicit Reader(const FindFile &findFile) : findFile_(findFile)
    {
        for (const SettingLine &line : settingLines())
            settings_.insert(line.variable.toLatin1().toLower(), line);
        for (size_t i = 0; i < Presets::videoVariables.size(); ++i)
            presetVariables_.insert(QByteArray(Presets::videoVariables[i].name).toLower());
        for (const Presets::AudioVariable &variable : Presets::audioVariables)
            presetVariables_.insert(QByteArray(variable.name).toLower());
    }

    ConfigReading read(const QByteArray &script)
    {
        // Run from the console, with nothing else waiting in the command buffer.
        if (EngineScript::insertedSize(script) > EngineScript::commandBuffer) {
            reading_.notes << QStringLiteral("Файл больше буфера команд игры (%1 КБ): игра не "
                                             "выполнит из него ничего")
                                  .arg(EngineScript::commandBuffer / 1024);
            return std::move(reading_);
        }
        readHeader(script);
        insert(script);
        run();
        // Marks a settings file: it has the program's header, binds no key at all and sets at
        // least one variable.
        reading_.settingsFile = header_ && !bound_ && set_;
        takeBindings();
        takePresets();
        summarise();
        reading_.texts.reserve(size_t(textOrder_.size()));
        // Field texts come out in the order each field was first set.
        for (const QString &field : textOrder_)
            reading_.texts.push_back({field, texts_.value(field)});
        return std::move(reading_);
    }

private:
    // The bind list and the settings file this program writes carry the player name in their
    // header box, which the game skips as a comment.
    void readHeader(const QByteArray &script)
    {
        qsizetype from = 0;
        // Only the first five lines are searched; CR is stripped before the LF, and the first line
        // that gives a header name fills edNick and ends the search.
        for (int line = 0; line < 5 && from < script.size(); ++line) {
            qsizetype end = script.indexOf('\n', from);
            if (end < 0)
                end = script.size();
            QByteArray text = script.mid(from, end - from);
            if (text.endsWith('\r'))
                text.chop(1);
            if (const std::optional<QString> name = headerName(ConfigReader::text(text))) {
                header_ = true;
                setText(QStringLiteral("edNick"), *name);
                return;
            }
            from = end + 1;
        }
    }

    // Puts a file's text in front of the command buffer, as the engine's exec does; false where
    // it does not fit beside what waits there.
    bool insert(const QByteArray &script)
    {
        // The buffer tags this text with the next index into cutNoted_; on failure nothing is
        // pushed, so tags and flags stay aligned.
        if (!buffer_.insert(script, int(cutNoted_.size())))
            return false;
        cutNoted_.push_back(false);
        scriptBytes_ += EngineScript::insertedSize(script);
        if (const qsizetype nul = script.indexOf('\0'); nul >= 0) {
            reading_.notes << QStringLiteral("Строка %1: нулевой байт; дальше файл не читается, "
                                             "как и в игре")
                                  .arg(script.left(nul).count('\n') + 1);
        }
        return true;
    }

    void run()
    {
        // Stops once the exec budget is spent, even with text still waiting in the buffer.
        while (!buffer_.atEnd() && !tooMuch_) {
            // Taken before next() takes the line; exec() compares it with the depth limit and
            // treats 0 as the opened file itself.
            const int depth = buffer_.depth() - 1;
            const EngineScript::Line line = buffer_.next();
            // Each source text gets at most one note about a cut line, however many of its lines
            // were cut.
            if (line.cut && !cutNoted_[size_t(line.source)]) {
                cutNoted_[size_t(line.source)] = true;
                reading_.notes << QStringLiteral("Строка %1 длиннее %2 байт: игра её режет, "
                                                 "прочитано так же")
                                      .arg(line.number)
                                      .arg(EngineScript::maxLine);
            }
            const QList<QByteArray> arguments = EngineScript::arguments(line.text);
            // A line that yields no arguments runs nothing.
            if (!arguments.isEmpty())
                run(arguments, depth);
        }
    }

    void run(const QList<QByteArray> &arguments, int depth)
    {
        using EngineScript::sameName;
        const QByteArray &command = arguments[0];
        const qsizetype count = arguments.size();
        // Argument counts matter: a bind with only a key or an unbind with extra words is not
        // taken as such and goes on to the later branches.
        if (sameName(command, "bind") && count >= 3) {
            bind(arguments[1], EngineScript::argumentsFrom(arguments, 2));
        } else if (sameName(command, "unbind") && count == 2) {
            // An unknown key gives noKey, which keys_ never holds, so such an unbind removes
            // nothing; refused_ is left as it is.
            keys_.erase(EngineKeys::keyOf(arguments[1]));
        } else if (sameName(command, "unbindall")) {
            // unbindall also forgets keys the game refused, so an earlier refused bind cannot fill
            // a field after it.
            keys_.clear();
            refused_.clear();
        } else if ((sameName(command, "set") || sameName(command, "seta")
                    || sameName(command, "sets") || sameName(command, "setu"))
                   && count >= 3) {
            set(arguments[1], EngineScript::argumentsFrom(arguments, 2));
        } else if ((sameName(command, "exec") || sameName(command, "execq")) && count == 2) {
            // Only exec with exactly one file name is followed.
            exec(arguments[1], depth);
        } else if (sameName(command, "model") && count >= 2) {
            // The engine's command of that name sets the variable to its first argument; an
            // empty one prints it.
            if (arguments[1].isEmpty())
                ignore(text(EngineScript::argumentsFrom(arguments, 0)));
            else
                set(command, arguments[1]);
        } else if (count >= 2 && settings_.contains(command.toLower())) {
            // A variable's name as the command sets it.
            set(command, EngineScript::argumentsFrom(arguments, 1));
        } else {
            // Anything unrecognised is counted and may be quoted in the summary.
            ignore(text(EngineScript::argumentsFrom(arguments, 0)));
        }
    }

    void bind(const QByteArray &keyBytes, const QByteArray &command)
    {
        // Set even when the key is unknown, so such a file is not taken for a settings file.
        bound_ = true;
        const QString keyText = text(keyBytes);
        const int key = EngineKeys::keyOf(keyBytes);
        if (key != EngineKeys::noKey) {
            // Binding the same key again replaces its command and gives it a new order, which
            // moves it after keys bound since.
            keys_[key] = {keyText, command, order_++};
            return;
        }
        // The game binds nothing; the field still shows what the file meant, and is marked.
        if (const std::optional<int> action = actionOf(command))
            refused_[*action] = keyText;
        else
            ignore(QStringLiteral("bind ") + keyText);
    }

    // Gives the index of the first action whose command matches, in bindActions() order, which is
    // also the index refused_ uses.
    std::optional<int> actionOf(const QByteArray &command) const
    {
        for (int i = 0; i < int(actions_.size()); ++i) {
            if (EngineScript::sameName(command, actions_[size_t(i)].command))
                return i;
        }
        return std::nullopt;
    }

    void set(const QByteArray &name, const QByteArray &value)
    {
        set_ = true;
        const QByteArray variable = name.toLower();
        // Preset variables are only collected here, the last value winning; takePresets() judges
        // them together at the end.
        if (presetVariables_.contains(variable)) {
            presetValues_.insert(variable, value);
            return;
        }
        const auto setting = settings_.find(variable);
        if (setting == settings_.end()) {
            ignore(text(name) + u' ' + text(value));
            return;
        }
        // A setting with a control and no checkbox is a text field; a checkbox accepts only "1" or
        // "0"; a setting with no control has a fixed value, and only a different value there is
        // counted as ignored.
        if (!setting->control.isEmpty() && !setting->checkBox) {
            setText(setting->control, text(value));
        } else if (setting->checkBox) {
            if (value == "1" || value == "0")
                setChecked(setting->control, value == "1");
            else
                reading_.fieldNotes.push_back({setting->control,
                                               ConfigReading::FieldNote::Kind::NotZeroOrOne,
                                               {shortened(text(value))}});
        } else if (text(value) != setting->fixedValue) {
            // The program writes its own value there.
            ignore(text(name) + u' ' + text(value));
        }
    }

    void exec(const QByteArray &argument, int depth)
    {
        const QByteArray file = EngineFiles::execName(argument);
        const QString name = QFile::decodeName(file);
        // Past the depth limit the exec is noted and skipped; lines still in the buffer keep
        // running.
        if (depth >= maxExecDepth) {
            reading_.notes << QStringLiteral("exec %1: глубже %2 вложенных exec не читается")
                                  .arg(name)
                                  .arg(maxExecDepth);
            return;
        }
        // A name the game would not open is noted and not read at all.
        const std::optional<QByteArray> path = EngineFiles::gamePath(file);
        if (!path) {
            reading_.notes << QStringLiteral("exec %1: такой путь игра не откроет").arg(name);
            return;
        }
        QByteArray script;
        try {
            // findFile_ reports a missing or unreadable file by throwing ConfigReadError; the
            // reading goes on without that file.
            script = findFile_(*path);
        } catch (const ConfigReadError &error) {
            // The bind list this program writes ends by running its settings file.
            if (header_ && depth == 0)
                reading_.notes << QStringLiteral("Настройки не прочитаны: %1 — %2. Положите %1 в "
                                                 "ту же папку, что и список биндов, или откройте "
                                                 "сам файл настроек.")
                                      .arg(name, error.message());
            else
                reading_.notes << QStringLiteral("exec %1: %2").arg(name, error.message());
            return;
        }
        // The budget is checked before inserting; once over it, tooMuch_ stops run() and the note
        // is given only once.
        if (scriptBytes_ + EngineScript::insertedSize(script) > maxScriptBytes) {
            if (!tooMuch_)
                reading_.notes << QStringLiteral("Файлы запускают друг друга слишком много раз: "
                                                 "прочитано не всё");
            tooMuch_ = true;
            return;
        }
        // The file fits the budget but not the buffer beside what waits there, so, as in the game,
        // none of it runs.
        if (!insert(script)) {
            reading_.notes << QStringLiteral("exec %1: не влезает в буфер команд игры (%2 КБ), "
                                             "игра его не выполнит")
                                  .arg(name)
                                  .arg(EngineScript::commandBuffer / 1024);
        }
    }

    void ignore(const QString &command)
    {
        // Every ignored command is counted, but only the first few are kept as examples.
        if (ignored_.size() < examplesShown)
            ignored_ << shortened(command);
        ++ignoredCount_;
    }

    void setText(const QString &field, const QString &text)
    {
        // A field set again keeps its first place in textOrder_ and takes the new text.
        if (!texts_.contains(field))
            textOrder_ << field;
        texts_.insert(field, text);
    }

    void setChecked(const QString &control, bool on)
    {
        // One entry per control; a later setting of the same control overwrites the earlier one.
        const auto found =
            std::find_if(reading_.checks.begin(), reading_.checks.end(),
                         [&](const ConfigReading::Check &c) { return c.control == control; });
        if (found == reading_.checks.end())
            reading_.checks.push_back({control, on});
        else
            found->on = on;
    }

    // The key table as the game ends up with it: the first key of each action fills its field.
    void takeBindings()
    {
        // keys_ is ordered by key number; sorting by order brings back the order the keys were
        // bound in.
        std::vector<const Bound *> byOrder;
        for (const auto &[key, bound] : keys_)
            byOrder.push_back(&bound);
        std::sort(byOrder.begin(), byOrder.end(),
                  [](const Bound *a, const Bound *b) { return a->order < b->order; });
        std::vector<bool> taken(actions_.size(), false);
        // For each action, every key whose command matches is collected in bind order. After "bind
        // q weapon 1" then "bind e weapon 1", edG shows "q" with a note listing q and e.
        for (int i = 0; i < int(actions_.size()); ++i) {
            QStringList keys;
            for (const Bound *bound : byOrder) {
                if (EngineScript::sameName(bound->command, actions_[size_t(i)].command))
                    keys << bound->keyText;
            }
            const QString field = QString::fromLatin1(actions_[size_t(i)].field);
            if (!keys.isEmpty()) {
                setText(field, keys.first());
                if (keys.size() > 1)
                    reading_.fieldNotes.push_back(
                        {field, ConfigReading::FieldNote::Kind::SeveralKeys, keys});
            } else if (const auto refused = refused_.find(i); refused != refused_.end()) {
                setText(field, refused->second);
                reading_.fieldNotes.push_back(
                    {field, ConfigReading::FieldNote::Kind::UnknownKey, {refused->second}});
            }
        }
        // Keys whose command matches no action count as ignored, listed in key-number order.
        for (const auto &[key, bound] : keys_) {
            if (!actionOf(bound.command))
                ignore(QStringLiteral("bind ") + bound.keyText);
        }
    }

    // A radio button is chosen only by its preset's whole table.
    void takePresets()
    {
        bool videoMentioned = false;
        for (const Presets::VideoVariable &variable : Presets::videoVariables)
            videoMentioned |= presetValues_.contains(QByteArray(variable.name).toLower());
        if (videoMentioned) {
            int chosen = -1;
            // The first preset whose every video variable was set to exactly its value is chosen;
            // a partial match chooses nothing and only adds a note.
            for (int preset = 0; preset < Presets::videoCount && chosen < 0; ++preset) {
                const bool whole = std::all_of(
                    Presets::videoVariables.begin(), Presets::videoVariables.end(),
                    [&](const Presets::VideoVariable &v) {
                        const auto value = presetValues_.find(QByteArray(v.name).toLower());
                        return value != presetValues_.end() && *value == v.values[size_t(preset)];
                    });
                if (whole)
                    chosen = preset;
            }
            if (chosen >= 0)
                setChecked(QString::fromLatin1(Presets::video[size_t(chosen)].radio), true);
            else
                reading_.notes << QStringLiteral("Видео: значения не совпали целиком ни с одним "
                                                 "набором, выбор не изменён");
        }

        bool soundMentioned = false;
        bool good = true;
        // Both start true and are kept only while each audio variable is present and equal; when
        // both hold, the good preset is chosen.
        bool bad = true;
        for (const Presets::AudioVariable &variable : Presets::audioVariables) {
            const auto value = presetValues_.find(QByteArray(variable.name).toLower());
            soundMentioned |= value != presetValues_.end();
            good &= value != presetValues_.end() && *value == variable.good;
            bad &= value != presetValues_.end() && *value == variable.bad;
        }
        if (good || bad)
            setChecked(QString::fromLatin1(good ? Presets::goodSoundRadio : Presets::badSoundRadio),
                       true);
        else if (soundMentioned)
            reading_.notes << QStringLiteral("Звук: значения не совпали целиком ни с одним "
                                             "набором, выбор не изменён");
    }

    void summarise()
    {
        if (ignoredCount_ == 0)
            return;
        QString examples = ignored_.join(QStringLiteral("; "));
        // The "; …" tells the player there were more ignored commands than examples shown.
        if (ignoredCount_ > ignored_.size())
            examples += QStringLiteral("; …");
        reading_.notes << QStringLiteral("Не относятся ни к одному полю: %1 (%2)")
                              .arg(ignoredCount_)
                              .arg(examples);
    }

    // Only a reference: the FindFile given to the constructor must live as long as the Reader,
    // which read() below ensures by using it within one expression.
    const FindFile &findFile_;
    EngineScript::CommandBuffer buffer_;
    std::vector<bool> cutNoted_; // by a text's tag in the buffer: whether a cut line was noted
    // Filled from bindActions(), so its indexes are the action indexes of the bind list.
    const std::vector<BindAction> actions_ = bindActions();
    QHash<QByteArray, SettingLine> settings_;
    QSet<QByteArray> presetVariables_;
    ConfigReading reading_;
    QHash<QString, QString> texts_;
    QStringList textOrder_;
    std::map<int, Bound> keys_;
    std::map<int, QString> refused_; // action index to the key name the game refused
    QHash<QByteArray, QByteArray> presetValues_;
    QStringList ignored_;
    int ignoredCount_ = 0;
    int order_ = 0;
    qsizetype scriptBytes_ = 0;
    bool tooMuch_ = false;
    bool header_ = false;
    bool bound_ = false;
    bool set_ = false;
};

// The system's own words come in the language of its locale; these are Russian in any.
QString whyNotRead(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("такого файла нет");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на его чтение");
    case ENOTDIR:
        return QStringLiteral("в пути к нему есть не папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ELOOP:
        return QStringLiteral("символические ссылки в пути ведут по кругу");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case EIO:
        return QStringLiteral("диск не смог его прочитать");
    case ENOMEM:
        return QStringLiteral("не хватило памяти");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("устройство недоступно");
    }
    // Errors not named above are reported by their number.
    return QStringLiteral("системная ошибка номер %1").arg(error);
}

QByteArray folderOf(const QByteArray &path)
{
    // "a.cfg" gives ".", "/a.cfg" gives "/", and "cfg/a.cfg" gives "cfg".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The folder with its links resolved; empty where it does not exist.
QByteArray realPath(const QByteArray &folder)
{
    // With a null buffer realpath allocates the result with malloc, hence the free() below.
    char *real = ::realpath(folder.constData(), nullptr);
    if (!real)
        return QByteArray();
    const QByteArray result(real);
    std::free(real);
    return result;
}

[[noreturn]] void raise(const QString &path, int error)
{
    throw ConfigReadError(
        QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, whyNotRead(error)));
}

} // namespace

ConfigReading read(const QByteArray &script, const FindFile &findFile)
{
    return Reader(findFile).read(script);
}

ConfigReading readFile(const QByteArray &path, const QByteArray &gameFolder)
{
    // The opened file itself must be readable; readBytes() throws ConfigReadError when it is not.
    const QByteArray script = readBytes(path);
    const QByteArray folder = folderOf(path);
    const QByteArray game = realPath(gameFolder);
    const QByteArray real = realPath(folder);
    // The slash keeps a sibling folder out: with the game at "/g/q3", "/g/q3/base" is inside and
    // "/g/q3x" is not. Only "/" already ends with a slash.
    const bool inGame =
        !game.isEmpty()
        && (real == game || real.startsWith(game.endsWith('/') ? game : game + '/'));
    // exec names are joined to the game folder as given, not to its resolved path.
    const QByteArray root = inGame ? gameFolder : folder;
    return read(script, [&root](const QByteArray &name) {
        const QByteArray file = root + '/' + name;
        struct stat st;
        // Only a file that does not exist gets the short message; any other stat failure is left
        // for readBytes() to report.
        if (::stat(file.constData(), &st) != 0 && errno == ENOENT)
            throw ConfigReadError(QStringLiteral("файла нет"));
        return readBytes(file);
    });
}

QByteArray readBytes(const QByteArray &path)
{
    RegularFile file = RegularFile::read(path, maxFileSize);
    const QString shown = QFile::decodeName(path);
    // raise() never returns, so no case runs on into the next; only Read reaches the return below.
    switch (file.outcome) {
    case RegularFile::Outcome::Read:
        break;
    case RegularFile::Outcome::CannotOpen:
        raise(shown, file.errorNumber);
    case RegularFile::Outcome::NotRegular:
        throw ConfigReadError(QStringLiteral("%1 — не файл с конфигом (папка, канал или "
                                             "устройство)")
                                  .arg(shown));
    case RegularFile::Outcome::TooLarge:
        throw ConfigReadError(QStringLiteral("Файл %1 больше %2 КБ: это не конфиг")
                                  .arg(shown)
                                  .arg(maxFileSize / 1024));
    }
    return std::move(file.bytes);
}

} // namespace ConfigReader
