#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// A file that cannot be read at all: missing, not a regular file, too large. The message is the
// player's, in Russian.
class ConfigReadError : public std::runtime_error
{
public:
    explicit ConfigReadError(const QString &message);
    QString message() const;
};

// What a config holds for the window's fields, read as the game reads the script: the bindings
// of the 24 actions as its key table ends up, the variables the fields feed, and the files its
// exec lines run, read where they stand.
struct ConfigReading {
    struct Text {
        QString field;
        QString text;
    };
    struct Check {
        QString control; // a check box, or the radio button whose preset the file holds
        bool on;
    };
    // A field that does not hold what the file meant, named by the field so that the report can
    // call it as the window does.
    struct FieldNote {
        enum class Kind {
            SeveralKeys,  // values: the keys of the action, in the file's order; the first is taken
            UnknownKey,   // values: the key the game does not know; the field shows it as it is
            NotZeroOrOne, // values: the file's value; the check box is left as it was
        };
        QString control;
        Kind kind;
        QStringList values;
    };
    std::vector<Text> texts;
    std::vector<Check> checks;
    std::vector<FieldNote> fieldNotes;
    // What else was not carried over, one short Russian line each.
    QStringList notes;
    // The opened file is a settings file of this program: its header box, no bind line.
    bool settingsFile = false;

    int filledCount() const { return int(texts.size() + checks.size()); }
};

namespace ConfigReader {

// The largest file read; a real q3config.cfg is a few tens of kB.
constexpr qint64 maxFileSize = 1024 * 1024;

// Finds the file an exec line names by its path under the game folder, in the file system's
// bytes; throws ConfigReadError where it cannot be read.
using FindFile = std::function<QByteArray(const QByteArray &path)>;

// Reads a script's bytes as the game runs them: its texts in Windows-1251, the code page the
// program writes, the names of the files it runs in the file system's encoding.
ConfigReading read(const QByteArray &script, const FindFile &findFile);

// Reads the file, and the files its exec lines name, where the game finds them: under the game
// folder when the file lies in it, else beside the file. Paths are the file system's bytes.
// Throws ConfigReadError when the file itself cannot be read.
ConfigReading readFile(const QByteArray &path, const QByteArray &gameFolder);

// The bytes of a regular file of at most maxFileSize bytes, read without waiting on a FIFO or a
// device. Throws ConfigReadError.
QByteArray readBytes(const QByteArray &path);

} // namespace ConfigReader
