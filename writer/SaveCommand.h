#pragma once

#include <QString>

class FieldSource;

// Writes the bind list file "./<cfgName>.cfg" and then the settings file "./<cfgName>1.cfg".
// cfgName gets "1" appended once the bind list is written. Throws InOutError at the first failed
// open, line or close; a file that did not complete is left as it was before.
void saveConfigFiles(QString &cfgName, const FieldSource &fields);
