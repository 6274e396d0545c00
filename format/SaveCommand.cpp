#include "format/SaveCommand.h"

#include "engine/Cp1251.h"
#include "files/TextFile.h"
#include "format/Layout.h"

#include <QFile>

namespace {

QByteArray pathOf(const QByteArray &folder, const QString &name)
{
    return folder + '/' + QFile::encodeName(name + QStringLiteral(".cfg"));
}

} // namespace

void saveConfigFiles(QString &cfgName, const FieldSource &fields, const QByteArray &folder)
{
    requireCp1251();
    TextFile bindList(pathOf(folder, cfgName));
    writeBindList(bindList, fields, cfgName);
    bindList.close();

    TextFile settings(pathOf(folder, cfgName));
    WriteSettingsFile(settings, fields);
    settings.close();
}
