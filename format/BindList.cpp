/*
 * Holds the three fixed sections of binds: each row pairs a form field with the engine command its
 * key runs. bindActions() flattens them into one list of field and command pairs in section order,
 * which gives each action the index the reader uses. writeBindList() writes a header box, then
 * unbindall, a title block, a banner and bind lines for each section, and ends with an exec line
 * for the settings file. It appends '1' to the caller's cfgName on the way, so the caller sees the
 * changed name.
 */
#include "format/Layout.h"

#include "files/LineSink.h"
#include "format/ExecLine.h"
#include "format/FieldSource.h"

#include <array>

namespace {

// One bind line: the field whose text is the key, and the command written in quotes after the
// padding.
struct BindRow {
    const char *field;
    const char *command;
    int spaces; // the run after the key; fixed, whatever the key's length
};

// A section's rows as the half-open range first to last, taken from one of the arrays below.
struct Section {
    const char *title;
    const BindRow *first;
    const BindRow *last;
};

constexpr BindRow weapons[] = {
    {"edG", "weapon 1", 16},  {"edMG", "weapon 2", 16},  {"edSSG", "weapon 3", 16},
    {"edGL", "weapon 4", 16}, {"edRL", "weapon 5", 16},  {"edLG", "weapon 6", 16},
    {"edRG", "weapon 7", 16}, {"edPG", "weapon 8", 16},  {"edBFG", "weapon 9", 16},
    {"edZoom", "+zoom", 16},  {"edFire", "+attack", 16},
};

constexpr BindRow movement[] = {
    {"edForward", "+forward", 16}, {"edBack", "+back", 16},   {"edLeft", "+moveleft", 16},
    {"edRight", "+moveright", 16}, {"edSpeed", "+speed", 16}, {"edJump", "+moveup", 16},
    {"edCrouch", "+movedown", 16},
};

// Not the order of the fields on their page; the runs line the default keys up in column 26.
constexpr BindRow systemMenu[] = {
    {"edConsole", "toggleconsole", 16}, {"edMenu", "togglemenu", 11}, {"edScore", "+scores", 14},
    {"edUse", "+button2", 12},          {"edVid", "vid_restart", 11}, {"edSnd", "snd_restart", 11},
};

// The order here sets the order of the file's sections and also the action indexes that
// bindActions() hands out.
constexpr std::array<Section, 3> sections = {{
    {"Weapons", std::begin(weapons), std::end(weapons)},
    {"Movement", std::begin(movement), std::end(movement)},
    {"System Menu", std::begin(systemMenu), std::end(systemMenu)},
}};

} // namespace

std::vector<BindAction> bindActions()
{
    std::vector<BindAction> actions;
    // Section by section, then row by row, so index 0 is the first weapon row and the System Menu
    // rows come last.
    for (const Section &section : sections) {
        for (const BindRow *row = section.first; row != section.last; ++row)
            actions.push_back({row->field, row->command});
    }
    return actions;
}

// cfgName is changed in place: it leaves with '1' appended, and the exec line names that file with
// ".cfg" added.
void writeBindList(LineSink &sink, const FieldSource &fields, QString &cfgName)
{
    writeHeaderBox(sink, fields);
    // unbindall comes before every bind, so keys bound earlier do not stay on top of this list.
    writeLine(sink, QStringLiteral("unbindall"));
    writeLine(sink, QString());
    writeTitleBlock(sink, QStringLiteral("Bind List"), 33);
    writeLine(sink, QString());

    for (const Section &section : sections) {
        writeBanner(sink, 23,
                    QStringLiteral("-=|") + QString::fromUtf8(section.title)
                        + QStringLiteral("|=-"));
        for (const BindRow *row = section.first; row != section.last; ++row) {
            // The gap after the key is row->spaces wide, whatever the key's length: a key "q" in
            // the first weapon row gives three spaces, "bind q", sixteen spaces, then "weapon 1"
            // in quotes.
            writeLine(sink, QStringLiteral("   bind ") + fields.text(row->field)
                                + QString(row->spaces, u' ') + u'"'
                                + QString::fromUtf8(row->command) + u'"');
        }
    }
    writeLine(sink, QString());

    cfgName += u'1';
    sink.writeLine(execLine(cfgName + QStringLiteral(".cfg")));
}
