// The game engine as the judge of the config reader. "generate SEED COUNT FOLDER" writes COUNT
// scripts of random console text into the game folder (s1.cfg ... with the files they exec),
// reset.cfg, which unbinds every key and sets every fed variable to a sentinel, and run.cfg, which
// for each script runs reset.cfg, the script and writeconfig d<N>.cfg, then quits.
// "compare COUNT FOLDER WRITTEN" opens each script as the window does and compares what it gives
// the 24 actions and the fed variables with the engine's own config of that script in WRITTEN:
// each difference is printed, and the exit status is 1 when there is one.
// "--without NAME,..." leaves kinds of text out of the scripts (see features below).
#include "EngineNames.h"

#include "engine/Cp1251.h"
#include "engine/EngineKeys.h"
#include "engine/EngineScript.h"
#include "format/ConfigReader.h"
#include "format/Layout.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <set>

namespace {

// What the engine holds for every fed variable before each script; no script sets it.
const QByteArray sentinel = "unset-by-script";
// How many scripts one run file drives: the command buffer holds the rest of the run file while
// a script runs.
constexpr int scriptsPerRunFile = 100;

// Kinds of text that "--without" leaves out, to look past a difference already known.
const QStringList features = {
    QStringLiteral("leading-slash"),       // exec /name
    QStringLiteral("subfolder"),           // exec of a file in a sub-folder
    QStringLiteral("opened-in-subfolder"), // the script itself in a sub-folder
    QStringLiteral("repeat"),              // the same file exec'd twice
    QStringLiteral("long-lines"),          // lines around the engine's 1023 bytes
    QStringLiteral("utf8"),                // UTF-8 text in keys and values
    QStringLiteral("open-comment"),        // a file that ends inside /* */
};

struct FedVariable {
    QByteArray name;
    bool checkBox;
};

std::vector<FedVariable> fedVariables()
{
    std::vector<FedVariable> result;
    for (const SettingLine &line : settingLines()) {
        if (!line.control.isEmpty())
            result.push_back({line.variable.toLatin1(), line.checkBox});
    }
    return result;
}

class Generator
{
public:
    Generator(quint32 seed, int index, const QSet<QString> &without)
        : without_(without), index_(index)
    {
        const quint32 seeds[] = {seed, quint32(index)};
        random_ = QRandomGenerator(seeds, 2);
        for (const BindAction &action : bindActions())
            actions_ << action.command;
        variables_ = fedVariables();
        keyNames_ = engineTableNames();
    }

    // Where the script stands in the game folder.
    QString path()
    {
        if (!path_.isEmpty())
            return path_;
        const bool inSubfolder = has("opened-in-subfolder") && chance(10);
        path_ =
            QStringLiteral("%1s%2.cfg").arg(QLatin1String(inSubfolder ? "sub/" : "")).arg(index_);
        return path_;
    }

    // The script's own bytes; the files it execs are written into the folder.
    QByteArray script(const QDir &folder)
    {
        path();
        folder_ = folder;
        const QByteArray name = "s" + QByteArray::number(index_);
        helpers_ = {name + "a.cfg", "sub/" + name + "b.cfg", name + "c.cfg"};
        // Written last first: a file execs only those after it, so no exec runs in a circle.
        for (int i = int(helpers_.size()) - 1; i >= 0; --i) {
            firstHelper_ = i + 1;
            writeFile(helpers_[size_t(i)], body(4));
        }
        firstHelper_ = 0;
        topLevel_ = true;
        // However the script ends (inside /* */, with a quote open in it), the guard closes the
        // comment, so the run file's next lines run as they stand. An exec line whose comment
        // runs on into a guard puts its file ahead of the guard's rest, and the file may leave a
        // comment open again: one guard more for each file that can be nested so.
        QByteArray guards;
        for (size_t i = 0; i <= helpers_.size(); ++i)
            guards += "*/\"*/\n";
        return body(12) + '\n' + guards;
    }

private:
    bool has(const char *feature) const { return !without_.contains(QLatin1String(feature)); }
    int below(int n) { return int(random_.bounded(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T &pick(const std::vector<T> &items)
    {
        return items[size_t(below(int(items.size())))];
    }

    void writeFile(const QByteArray &name, const QByteArray &bytes)
    {
        const QString path = folder_.filePath(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + path.toStdString());
    }

    QByteArray body(int maxCommands)
    {
        QByteArray text;
        const int commands = 1 + below(maxCommands);
        for (int i = 0; i < commands; ++i) {
            if (i > 0)
                text += separator();
            text += line();
        }
        if (chance(70))
            text += pick<QByteArray>({"\n", "\r\n", "\r", ";"});
        if (!topLevel_ && chance(5))
            text += QByteArray("\0bind x +attack\n", 16);
        if (has("open-comment") && chance(5))
            text += "/* bind v \"weapon 2\"\n";
        return text;
    }

    QByteArray separator()
    {
        return pick<QByteArray>({"\n", "\n", "\r\n", "\r\n", "\r", ";", " ; ", "\n\n", "\r\n\t"});
    }

    // One command line, perhaps with comments, quotes or a length around the engine's limit.
    QByteArray line()
    {
        QByteArray command = this->command();
        switch (below(14)) {
        case 0:
            return command + " // " + this->command();
        case 1:
            return "/* " + this->command() + separator() + " */ " + command;
        case 2:
            return "// " + command;
        case 3:
            return command + " /* \";\" */";
        case 4:
            // A quote left open: the rest of the line is one argument, ";" included.
            return "echo \"open ; " + command;
        case 5:
            return "echo \"a ; b // c /* d\" ; " + command;
        case 6:
            if (has("long-lines"))
                return longLine(command);
            break;
        default:
            break;
        }
        return command;
    }

    // The restarts take the engine a second each: no generated line runs them.
    QByteArray runnable(QByteArray text)
    {
        while (text.toLower().contains("restart"))
            text = pick<QByteArray>({"\"+attack\"", "\"weapon 3\"", "+scores", "togglemenu"});
        return text;
    }

    QByteArray longLine(QByteArray command)
    {
        // The part of the line after the cut runs as a line of its own, and the byte at the cut
        // is lost: an exec there may name the script itself, or a file that runs it, and from its
        // last line that runs for good in the engine too.
        while (command.toLower().contains("restart") || command.toLower().contains("exec"))
            command = this->command();
        // The command starts or ends within a few bytes of where the engine cuts the line.
        const int cut = int(engineLine) + below(9) - 4;
        if (chance(50)) {
            const int padding = std::max(0, cut - int(command.size()) + below(5) - 2);
            return QByteArray(padding, ' ') + command;
        }
        const int padding = std::max(6, cut - 6 + below(5) - 2);
        return "echo " + QByteArray(padding, 'x') + ';' + command;
    }
    // The longest command line the engine keeps.
    static constexpr qsizetype engineLine = 1023;

    QByteArray command()
    {
        const int kind = below(100);
        if (kind < 30)
            return setCommand();
        if (kind < 62)
            return bindCommand();
        if (kind < 70)
            return "unbind " + key();
        if (kind < 73)
            return caseOf("unbindall");
        if (kind < 78)
            return caseOf("bind") + ' ' + key();
        if (kind < 92)
            return execCommand();
        return pick<QByteArray>(
            {"echo hello", "+attack", "wait", "cvarlist x", "bind", "set", "vstr", "seta name"});
    }

    QByteArray caseOf(const QByteArray &word)
    {
        QByteArray result = word;
        const int style = below(4);
        for (char &c : result) {
            if (style == 1 || (style == 3 && chance(50)))
                c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        return result;
    }

    QByteArray quotedOrNot(const QByteArray &text) { return chance(50) ? '"' + text + '"' : text; }

    QByteArray key()
    {
        const int kind = below(100);
        if (kind < 35)
            return quotedOrNot(caseOf(keyNames_[below(int(keyNames_.size()))].toLatin1()));
        if (kind < 60) {
            static const QByteArray keys = "abcdefgxyzABXZ0123456789[]-=,.'/\\`";
            return quotedOrNot(QByteArray(1, keys[below(int(keys.size()))]));
        }
        if (kind < 65)
            return pick<QByteArray>({"\";\"", "\"\"", "\" \"", "\"x y\""});
        if (kind < 72)
            return pick<QByteArray>({"0x41", "0X6a", "0x8c", "0xff", "0x100", "0x4", "0x"});
        if (kind < 80)
            return pick<QByteArray>({"VK_INS", "\"MOUSE 1\"", "mouse", "F16", "KP", "CTRLX"});
        if (kind < 90)
            return pick<QByteArray>({"\"\xe9\"", "F\xe9", "\"F\xe9\"", "\xc0x", "\"\xff\""});
        if (has("utf8"))
            return pick<QByteArray>({"\"\xd0\xb9\"",
                                     "\"MOU\xc5\xbf"
                                     "E1\"",
                                     "\"\xe2\x84\xaaP_ENTER\"", "\"\xc3\xbc\""});
        return "b";
    }

    QByteArray action()
    {
        QByteArray action = actions_[below(int(actions_.size()))];
        if (chance(20))
            action = caseOf(action);
        if (action.contains(' ')) {
            switch (below(3)) {
            case 0:
                return action; // two arguments, joined by the bind again
            case 1:
                return action.replace(' ', "   ");
            default:
                break;
            }
        }
        return '"' + action + '"';
    }

    QByteArray bindCommand()
    {
        const QByteArray bind = caseOf("bind") + ' ' + key() + ' ';
        switch (below(12)) {
        case 0:
            return bind + "\"echo x\"";
        case 1:
            return bind + "\"" + actions_[below(int(actions_.size()))] + "; echo\"";
        case 2:
            // The quote is never closed.
            return bind + '"' + actions_[below(int(actions_.size()))];
        case 3:
            // The engine ends the line at "*/": the action runs as a command of its own.
            return bind + "/* c */ " + runnable(action());
        default:
            return bind + action();
        }
    }

    QByteArray value(bool checkBox)
    {
        if (checkBox && chance(70))
            return pick<QByteArray>({"0", "1", "\"1\"", "\"0\"", "2", "\"\"", "1.0", "01"});
        const int kind = below(100);
        if (kind < 40)
            return QByteArray::number(below(300) - 20);
        if (kind < 50)
            return QByteArray::number(below(1000) / 100.0);
        if (kind < 60)
            return "\"^1Play^7er\"";
        if (kind < 68)
            return pick<QByteArray>({"\"a b\"", "a   b", "\"a;b\"", "\"a//b\"", "\"\"", "x/*y*/z"});
        if (kind < 85)
            return quotedOrNot(pick<QByteArray>({"\xc8\xe3\xf0\xee\xea", "\xe9\xf6", "\xa9\xbb",
                                                 "sarge/\xea\xf0\xe0\xf1\xed\xfb\xe9"}));
        if (has("utf8") && kind < 92)
            return '"' + QByteArray("\xd0\x98\xd0\xb3\xd1\x80\xd0\xbe\xd0\xba") + '"';
        return pick<QByteArray>({"sarge/red", "\"sarge\"", "keel/blue", "male", "female"});
    }

    QByteArray setCommand()
    {
        const FedVariable &variable = pick(variables_);
        QByteArray name = chance(25) ? caseOf(variable.name) : variable.name;
        if (chance(10))
            name = pick<QByteArray>({"handicap", "cg_bobup", "snaps", "sv_hostname"});
        const QByteArray set =
            pick<QByteArray>({"seta", "seta", "set", "SETA", "Set", "sets", "setu", ""});
        if (chance(5))
            return set + ' ' + name; // no value
        if (chance(4))
            return caseOf("model") + ' ' + value(false); // the engine's command
        return (set.isEmpty() ? QByteArray() : set + ' ') + name + ' ' + value(variable.checkBox);
    }

    QByteArray execCommand()
    {
        const QByteArray exec = chance(85) ? caseOf("exec") : "execq";
        if (chance(15))
            return exec + ' ' + pick<QByteArray>({"missing", "\"missing.cfg\"", "..\\x", "../x"});
        if (chance(5))
            return exec; // no file
        const int available = int(helpers_.size()) - firstHelper_;
        if (available <= 0)
            return exec + " missing";
        const int which = firstHelper_ + below(available);
        if (!has("repeat") && executed_.contains(which))
            return "echo no second exec";
        executed_.insert(which);
        QByteArray name = helpers_[size_t(which)];
        const bool inSubfolder = name.startsWith("sub/");
        if (inSubfolder && !has("subfolder"))
            return exec + " missing";
        if (chance(40))
            name.chop(4); // the engine adds ".cfg"
        if (has("leading-slash") && chance(20))
            name.prepend('/');
        if (chance(3))
            name = name.toUpper();
        return exec + ' ' + quotedOrNot(name);
    }

    QSet<QString> without_;
    int index_;
    QString path_;
    QRandomGenerator random_;
    QList<QByteArray> actions_;
    std::vector<FedVariable> variables_;
    QStringList keyNames_;
    QDir folder_;
    std::vector<QByteArray> helpers_;
    QSet<int> executed_;
    int firstHelper_ = 0;
    bool topLevel_ = false;
};

void writeBytes(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + name.toStdString());
}

void generate(quint32 seed, int count, const QDir &folder, const QSet<QString> &without)
{
    QByteArray reset = "unbindall\n";
    for (const FedVariable &variable : fedVariables())
        reset += "seta " + variable.name + " \"" + sentinel + "\"\n";
    writeBytes(folder, QStringLiteral("reset.cfg"), reset);

    for (int first = 1; first <= count; first += scriptsPerRunFile) {
        QByteArray run = first == 1 ? "exec reset.cfg\nwriteconfig base.cfg\n" : "";
        const int last = std::min(count, first + scriptsPerRunFile - 1);
        for (int i = first; i <= last; ++i) {
            const QByteArray n = QByteArray::number(i);
            Generator generator(seed, i, without);
            const QString path = generator.path();
            writeBytes(folder, path, generator.script(folder));
            run += "exec reset.cfg\nexec " + path.toLatin1() + "\nwriteconfig d" + n + ".cfg\n";
        }
        run += last < count ? "exec run" + QByteArray::number(last + 1) + ".cfg\n"
                            : "echo ==== done\nquit\n";
        writeBytes(folder,
                   first == 1 ? QStringLiteral("run.cfg") : QStringLiteral("run%1.cfg").arg(first),
                   run);
    }
}

// The engine's own config: "bind <key> "<command>"" and "seta <name> "<value>"" lines.
struct EngineConfig {
    std::vector<std::pair<int, QByteArray>> binds; // key, command
    QHash<QByteArray, QByteArray> variables;       // lower-case name, value
};

EngineConfig readEngineConfig(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the engine wrote no " + path.toStdString());
    const QByteArray text = file.readAll();
    EngineConfig config;
    // Lines "bind <key> "<command>"" and "seta <name> "<value>"": the key may be quoted, and the
    // quoted part may hold line ends (a quoted argument runs to the next quote).
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        const qsizetype space = text.indexOf(' ', at);
        const qsizetype open = space < 0 ? -1 : text.indexOf(" \"", space + 1);
        if (end < 0)
            end = text.size();
        if (space < 0 || space > end || open < 0 || open > end) {
            at = end + 1;
            continue;
        }
        const QByteArray word = text.mid(at, space - at);
        QByteArray name = text.mid(space + 1, open - space - 1);
        if (name.size() > 1 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        qsizetype close = text.indexOf('"', open + 2);
        if (close < 0)
            close = text.size();
        const QByteArray value = text.mid(open + 2, close - open - 2);
        // The engine names a key by its own character, which for "A" (0x41) is not the key
        // that "bind A" binds.
        if (word == "bind")
            config.binds.emplace_back(name.size() == 1 ? int(static_cast<unsigned char>(name[0]))
                                                       : EngineKeys::keyOf(name),
                                      value);
        else if (word == "seta")
            config.variables.insert(name.toLower(), value);
        end = text.indexOf('\n', close);
        at = end < 0 ? text.size() : end + 1;
    }
    return config;
}

std::optional<QString> valueOf(const ConfigReading &reading, const QString &control)
{
    for (const ConfigReading::Text &text : reading.texts) {
        if (text.field == control)
            return text.text;
    }
    for (const ConfigReading::Check &check : reading.checks) {
        if (check.control == control)
            return check.on ? QStringLiteral("1") : QStringLiteral("0");
    }
    return std::nullopt;
}

QString shown(const std::optional<QString> &value)
{
    return value ? u'\'' + *value + u'\'' : QStringLiteral("nothing");
}

QString shownBytes(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7f
                    ? QString(QChar(char16_t(byte)))
                    : QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return u'\'' + text + u'\'';
}

// The differences of one script, one line each.
QStringList differences(const ConfigReading &reading, const EngineConfig &engine,
                        const EngineConfig &base)
{
    QStringList found;
    for (const BindAction &action : bindActions()) {
        std::set<int> keys;
        for (const auto &[key, command] : engine.binds) {
            if (EngineScript::sameName(command, action.command))
                keys.insert(key);
        }
        const std::optional<QString> text = valueOf(reading, QString::fromLatin1(action.field));
        // A key the engine does not know is shown to be marked; the engine holds nothing then.
        // The text binds its key as the program writes it, in its code page.
        const int key = text ? EngineKeys::keyOf(toCp1251(*text)) : EngineKeys::noKey;
        const bool same = key == EngineKeys::noKey ? keys.empty() : keys.count(key) > 0;
        if (!same) {
            QStringList names;
            for (const int k : keys)
                names << EngineKeys::nameOf(k);
            found << QStringLiteral("bind %1: engine {%2}, program %3")
                         .arg(QLatin1String(action.command), names.join(QStringLiteral(", ")),
                              shown(text));
        }
    }
    // cbGibs feeds two variables: the box shows either when the script set both.
    std::map<QString, std::vector<SettingLine>> byControl;
    for (const SettingLine &line : settingLines()) {
        if (!line.control.isEmpty())
            byControl[line.control].push_back(line);
    }
    for (const auto &[control, lines] : byControl) {
        const std::optional<QString> program = valueOf(reading, control);
        bool changed = false;
        bool same = false;
        QStringList held;
        for (const SettingLine &line : lines) {
            const QByteArray name = line.variable.toLatin1().toLower();
            const QByteArray value = engine.variables.value(name);
            held << line.variable + u' ' + shownBytes(value);
            if (value == base.variables.value(name))
                continue;
            changed = true;
            // A box shows 0 or 1 only; the reader leaves it for any other value, which is not
            // checked here.
            if (line.checkBox)
                same |= (value != "0" && value != "1") || (program && program->toLatin1() == value);
            else
                same |= program && toCp1251(*program) == value;
        }
        if (!changed)
            same = !program;
        if (!same)
            found << QStringLiteral("%1: engine %2, program %3")
                         .arg(control, held.join(QStringLiteral(", ")), shown(program));
    }
    return found;
}

int compare(int count, const QDir &folder, const QDir &written)
{
    const EngineConfig base = readEngineConfig(written.filePath(QStringLiteral("base.cfg")));
    if (base.variables.value("sensitivity") != sentinel)
        throw std::runtime_error("the reset did not reach the engine");
    int differing = 0;
    for (int i = 1; i <= count; ++i) {
        QString script = folder.filePath(QStringLiteral("s%1.cfg").arg(i));
        if (!QFile::exists(script))
            script = folder.filePath(QStringLiteral("sub/s%1.cfg").arg(i));
        const EngineConfig engine =
            readEngineConfig(written.filePath(QStringLiteral("d%1.cfg").arg(i)));
        QStringList found;
        try {
            found = differences(
                ConfigReader::readFile(QFile::encodeName(script), QFile::encodeName(folder.path())),
                engine, base);
        } catch (const ConfigReadError &error) {
            found << QStringLiteral("the program cannot read it: ") + error.message();
        }
        if (!found.isEmpty()) {
            ++differing;
            std::printf("script %d (%s):\n", i, qPrintable(script));
            for (const QString &difference : found)
                std::printf("  %s\n", difference.toUtf8().constData());
        }
    }
    std::printf("%d scripts, %d with differences\n", count, differing);
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    QSet<QString> without;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--without") && i + 1 < argc) {
            for (const QString &name : QString::fromLocal8Bit(argv[++i]).split(u',')) {
                if (!features.contains(name)) {
                    std::fprintf(stderr, "unknown kind of text: %s\n", qPrintable(name));
                    return 2;
                }
                without.insert(name);
            }
        } else {
            arguments << argument;
        }
    }
    try {
        if (arguments.size() == 4 && arguments[0] == QLatin1String("generate")) {
            generate(arguments[1].toUInt(), arguments[2].toInt(), QDir(arguments[3]), without);
            return 0;
        }
        if (arguments.size() == 4 && arguments[0] == QLatin1String("compare"))
            return compare(arguments[1].toInt(), QDir(arguments[2]), QDir(arguments[3]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    std::fprintf(stderr, "usage: differential [--without KINDS] generate SEED COUNT FOLDER\n"
                         "       differential compare COUNT FOLDER WRITTEN\n");
    return 2;
}
