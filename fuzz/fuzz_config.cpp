#include "format/ConfigReader.h"
#include "format/Layout.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

// Feeds arbitrary bytes to the config reader as an opened file, and again as every file its exec
// lines name, and checks what it promises: only the window's fields are filled, each once, and
// notes name only the window's fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QSet<QString> known = [] {
        QSet<QString> names;
        for (const BindAction &action : bindActions())
            names << QString::fromLatin1(action.field);
        for (const SettingLine &line : settingLines()) {
            if (!line.control.isEmpty())
                names << line.control;
        }
        for (const char *radio : {"rbBestVideo", "rbGoodVideo", "rbMiddleVideo", "rbBadVideo",
                                  "rbGoodSound", "rbBadSound"})
            names << QString::fromLatin1(radio);
        return names;
    }();

    const QByteArray script(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ConfigReading reading =
        ConfigReader::read(script, [&script](const QByteArray &) { return script; });
    QSet<QString> filled;
    for (const ConfigReading::Text &text : reading.texts) {
        if (!known.contains(text.field) || filled.contains(text.field))
            __builtin_trap();
        filled << text.field;
    }
    for (const ConfigReading::Check &check : reading.checks) {
        if (!known.contains(check.control) || filled.contains(check.control))
            __builtin_trap();
        filled << check.control;
    }
    for (const ConfigReading::FieldNote &note : reading.fieldNotes) {
        if (!known.contains(note.control) || note.values.isEmpty())
            __builtin_trap();
    }
    return 0;
}
