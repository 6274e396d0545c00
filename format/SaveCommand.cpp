/*
 * Saves the pair of config files, and reports which existing files of the pair were not written by
 * this program, recognizing its own files by their header box.
 */
#include "format/SaveCommand.h"

#include "engine/Cp1251.h"
#include "files/RegularFile.h"
#include "files/TextFile.h"
#include "format/ConfigReader.h"
#include "format/Layout.h"

#include <QFile>

#include <sys/stat.h>

namespace {

QByteArray pathOf(const QByteArray &folder, const QString &name)
{
    return folder + '/' + QFile::encodeName(name + QStringLiteral(".cfg"));
}

} // namespace

void saveConfigFiles(QString &cfgName, const FieldSource &fields, const QByteArray &folder)
{
    requireCp1251();
    // Both files take their path from cfgName. The bind list is opened first and writeBindList
    // appends "1" to cfgName, so the second path names the settings file.
    TextFile bindList(pathOf(folder, cfgName));
    writeBindList(bindList, fields, cfgName);
    bindList.close();

    TextFile settings(pathOf(folder, cfgName));
    WriteSettingsFile(settings, fields);
    settings.close();
}

QStringList foreignFiles(const QString &cfgName, const QByteArray &folder)
{
    QStringList files;
    for (const QString &name : {cfgName, cfgName + u'1'}) {
        const QByteArray path = pathOf(folder, name);
        struct stat st;
        // When lstat finds nothing under the name, or fails, that name is skipped.
        if (::lstat(path.constData(), &st) != 0)
            continue;
        const RegularFile file = RegularFile::read(path, ConfigReader::maxFileSize);
        if (file.outcome != RegularFile::Outcome::Read || !opensWithHeaderBox(file.bytes))
            files << name + QStringLiteral(".cfg");
    }
    return files;
}
