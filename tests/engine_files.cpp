// Writes what the game test feeds the engine into the current folder: the default pair as the
// save writes it, the pair of a config name holding a space, and a script binding every key name
// that key capture can give. With "--read FILE" it opens the engine's own config as the window
// does and prints what each action and each fed variable gets: "bind <command>=<key>" and
// "set <variable>=<value>", check boxes as 1 or 0; nothing for what the file does not fill.
#include "main/KeyCapture.h"
#include "platform/TextFile.h"
#include "writer/ConfigReader.h"
#include "writer/DefaultFields.h"
#include "writer/Layout.h"
#include "writer/SaveCommand.h"

#include <cstdio>
#include <exception>
#include <optional>

namespace {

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
        for (const char *name : {"lunmar", "my cfg"}) {
            QString cfgName = QString::fromLatin1(name);
            saveConfigFiles(cfgName, DefaultFields());
        }
        TextFile keys(QStringLiteral("./keys.cfg"));
        const QStringList names = KeyCapture::names();
        for (qsizetype i = 0; i < names.size(); ++i)
            writeLine(keys, QStringLiteral("bind %1 \"echo key%2\"").arg(names[i]).arg(i));
        keys.close();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
