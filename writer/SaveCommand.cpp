/*
 * Writes the bind list, then the settings file. Order matters: writeBindList appends "1" to
 * cfgName, which gives the second path its different name.
 */
#include "writer/SaveCommand.h"

#include "platform/TextFile.h"
#include "writer/Cp1251.h"
#include "writer/Layout.h"

namespace {

QString pathOf(const QString &name)
{
    return QStringLiteral("./") + name + QStringLiteral(".cfg");
}

} // namespace

void saveConfigFiles(QString &cfgName, const FieldSource &fields)
{
    requireCp1251();
    TextFile bindList(pathOf(cfgName));
    writeBindList(bindList, fields, cfgName);
    bindList.close();

    TextFile settings(pathOf(cfgName));
    WriteSettingsFile(settings, fields);
    settings.close();
}
