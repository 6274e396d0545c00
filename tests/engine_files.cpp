// Writes what the game test feeds the engine into the current folder: the default pair as the
// save writes it, the pairs of a config name holding a space and of a Cyrillic one (each setting
// its own mouse sensitivity), a script binding every key name that key capture can give or the
// key table holds, and names.cfg, which runs the two files of each config name in a list by the
// lines the bind list would use, beside names.expected, which says whether the save takes that
// name. With "--read FILE" it opens the engine's own config as the window does and prints what
// each action and each fed variable gets: "bind <command>=<key>" and "set <variable>=<value>",
// check boxes as 1 or 0; nothing for what the file does not fill.
#include "DefaultFields.h"
#include "engine/EngineKeys.h"
#include "files/TextFile.h"
#include "format/ConfigReader.h"
#include "format/ExecLine.h"
#include "format/Layout.h"
#include "format/SaveCommand.h"
#include "main/KeyCapture.h"

#include <QDir>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

void writeOneLine(const QString &path, const QByteArray &line)
{
    TextFile file(QStringLiteral("./") + path);
    file.writeLine(line);
    file.close();
}

// Names at the edges of what the engine takes, and names it cannot run.
QStringList edgeNames()
{
    return {QStringLiteral("Q3KEY"),     QStringLiteral("/lead"), QStringLiteral("a:b"),
            QStringLiteral("c\x01\x7f"), QStringLiteral("sub/s"), QStringLiteral("d;e f"),
            QString(58, u'n'),           QString(29, u'л'),       QStringLiteral("my \"cfg"),
            QStringLiteral("g\rh"),      QStringLiteral("i\nj"),  QStringLiteral("k\\l"),
            QStringLiteral("m..n"),      QStringLiteral("o."),    QStringLiteral("p::q"),
            QStringLiteral("myq3key"),   QString(59, u'n'),       QString(29, u'ж') + u'n'};
}

void writeNames()
{
    QDir().mkdir(QStringLiteral("sub"));
    TextFile script(QStringLiteral("./names.cfg"));
    TextFile expected(QStringLiteral("./names.expected"));
    const QStringList names = edgeNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString index = QString::number(i);
        for (const QString &file : {QStringLiteral(".cfg"), QStringLiteral("1.cfg")}) {
            writeOneLine(names[i] + file, "echo RAN_" + index.toLatin1());
            writeLine(script, QStringLiteral("echo ==== name ") + index + u' ' + file);
            script.writeLine(execLine(names[i] + file));
        }
        if (names[i].contains(u'"')) {
            // Nor does any other form reach it.
            script.writeLine("   exec \"my \"cfg1.cfg\"");
            script.writeLine("   exec \"my \\\"cfg1.cfg\"");
            script.writeLine("   exec my\\\"cfg1.cfg");
        }
        writeLine(expected,
                  index
                      + (nameFault(names[i]) == NameFault::None ? QStringLiteral(" runs")
                                                                : QStringLiteral(" fails")));
    }
    script.close();
    expected.close();
}

void printReading(const QString &path)
{
    const ConfigReading reading = ConfigReader::readFile(path);
    auto valueOf = [&reading](const QString &control) -> std::optional<QString> {
        for (const ConfigReading::Text &text : reading.texts) {
            if (text.field == control)
                return text.text;
        }
        for (const ConfigReading::Check &check : reading.checks) {
            if (check.control == control)
                return QString::number(int(check.on));
        }
        return std::nullopt;
    };
    for (const BindAction &action : bindActions()) {
        if (const auto key = valueOf(QString::fromLatin1(action.field)))
            std::printf("bind %s=%s\n", action.command, qPrintable(*key));
    }
    for (const SettingLine &line : settingLines()) {
        if (line.control.isEmpty())
            continue;
        if (const auto value = valueOf(line.control))
            std::printf("set %s=%s\n", qPrintable(line.variable), value->toUtf8().constData());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        if (argc == 3 && qstrcmp(argv[1], "--read") == 0) {
            printReading(QString::fromLocal8Bit(argv[2]));
            return 0;
        }
        const struct {
            const char *name;
            const char *sensitivity;
        } pairs[] = {{"lunmar", "7"}, {"my cfg", "3"}, {"мой", "5"}};
        for (const auto &pair : pairs) {
            DefaultFields fields;
            fields.setText(QStringLiteral("seSens"), QString::fromLatin1(pair.sensitivity));
            QString cfgName = QString::fromUtf8(pair.name);
            saveConfigFiles(cfgName, fields);
        }
        TextFile keys(QStringLiteral("./keys.cfg"));
        // Every name capture gives, and every name of the key table, which the engine reads back.
        QStringList names = KeyCapture::names() + EngineKeys::tableNames();
        names.removeDuplicates();
        for (qsizetype i = 0; i < names.size(); ++i)
            writeLine(keys, QStringLiteral("bind %1 \"echo key%2\"").arg(names[i]).arg(i));
        keys.close();
        writeNames();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
