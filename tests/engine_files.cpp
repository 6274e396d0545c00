// Writes what the game test feeds the engine into the current folder: the default pair as the
// save writes it, the pair of a config name holding a space, and a script binding every key name
// that key capture can give.
#include "main/KeyCapture.h"
#include "platform/TextFile.h"
#include "writer/DefaultFields.h"
#include "writer/Layout.h"
#include "writer/SaveCommand.h"

#include <cstdio>
#include <exception>

int main()
{
    try {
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
