/*
 * Writes the settings file from one line template and derives the list of seta lines a reader uses
 * from the same template. WriteSettingsFile walks the template, turns block markers into the
 * header box, title, banners and preset lines, and fills placeholders from the FieldSource.
 * settingLines parses the seta lines back into a variable with either a control or a fixed value.
 * Editing a template line therefore changes both the written file and what is read back.
 */
#include "format/Layout.h"

#include "format/FieldSource.h"
#include "format/Presets.h"

#include <QByteArray>

namespace {

// The settings file line by line. Besides literal text a line may be one of the blocks
// {header}, {title}, {banner:<title line>}, {video} or {audio}, or hold placeholders: {edX} and
// {seX} stand for a field's text, {cbX} and {cgX} for a check box as 1 or 0.
const char *const settingsTemplate[] = {
    "{header}",
    "{title}",
    "",
    "{banner:-|Player Settings|-}",
    "   seta name                          \"{edNick}\"",
    "   seta sex                           \"{edSex}\"",
    "   seta model                         \"{edModel}\"",
    "   seta color                         \"{edColor}\"",
    "   seta handicap                      \"100\"",
    "   seta rate                          \"3000\"",
    "   seta snaps                         \"20\"",
    "",
    "{banner:-|Game Settings|-}",
    "",
    "   // Mouse //",
    "   seta sensitivity                   \"{seSens}\"",
    "   seta m_filter                      \"{cbFilter}\"",
    "   seta m_side                        \"{edSide}\"",
    "   seta m_forward                     \"{edForwardd}\"",
    "   seta m_yaw                         \"{edYaw}\"",
    "   seta m_pitch                       \"{edPitch}\"",
    "",
    "   // Mouse //",
    "   seta cg_autoswitch                 \"{cbAutoswitch}\"",
    "   seta cg_bobpitch                   \"0\"",
    "   seta cg_bobroll                    \"0\"",
    "   seta cg_bobup                      \"0\"",
    "   seta cg_brasstime                  \"{edBrass}\"",
    "   seta cg_crosshairsize              \"{edCross}\"",
    "   seta cg_crosshairx                 \"0\"",
    "   seta cg_crosshairy                 \"0\"",
    "   seta cg_draw2d                     \"{cbDraw2d}\"",
    "   seta cg_draw3dicons                \"{cbDraw3dicons}\"",
    "   seta cg_drawammowarning            \"{cbDrawammo}\"",
    "   seta cg_drawattacker               \"{cbDrawatacker}\"",
    "   seta cg_drawcrosshair              \"{cbDrawcross}\"",
    "   seta cg_drawfps                    \"{cbFps}\"",
    "   seta cg_drawgun                    \"{cbGun}\"",
    "   seta cg_drawrewards                \"0\"",
    "   seta cg_drawstatus                 \"1\"",
    "   seta cg_drawteamoverlay            \"2\"",
    "   seta cg_drawtimer                  \"{cbTimer}\"",
    "   seta cg_forcemodel                 \"{cbForce}\"",
    "   seta cg_fov                        \"{edFov}\"",
    "   seta cg_gibs                       \"{cbGibs}\"",
    "   seta cg_lagometer                  \"1\"",
    "   seta cg_marks                      \"{cbMarks}\"",
    "   seta cg_nopredict                  \"0\"",
    "   seta cg_predictitems               \"0\"",
    "   seta cg_railtrailtime              \"{edRail}\"",
    "   seta cg_runpitch \t\t      \"0\"",
    "   seta cg_runroll \t\t      \"0\"",
    "   seta cg_shadows \t\t      \"{cbShadows}\"",
    "   seta cg_simpleitems\t \t      \"{cgSimpleitems}\"",
    "   seta cg_teamchatheight             \"4\"",
    "   seta cg_teamchattime \t      \"5000\"",
    "   seta cg_viewsize \t              \"{edView}\"",
    "   seta cg_zoomfov\t\t      \"{edZoomFov}\"",
    "   seta cl_allowdownload              \"0\"",
    "   seta cl_maxpackets                 \"30\"",
    "   seta cl_motd                       \"0\"",
    "   seta cl_nodelta                    \"0\"",
    "   seta cl_packetdup                  \"0\"",
    "   seta cl_run \t\t\t      \"{cbRun}\"",
    "   seta cl_timenudge                  \"0\"",
    "",
    "   seta com_blindlyloaddlls \t      \"1\"",
    "   seta com_introplayed               \"1\"",
    "   seta com_maxfps                    \"130\"",
    "   seta com_blood \t\t      \"{cbGibs}\"",
    "   seta com_hunkmegs \t\t      \"56\"",
    "",
    "{banner:-|Server Settings|-}",
    "   seta g_log                         \"\"",
    "   seta g_spSkill                     \"5\"",
    "   seta g_warmup                      \"300\"",
    "   seta g_syncronousclients           \"0\"",
    "",
    "   seta sv_pure                       \"0\"",
    "   seta sv_fps                        \"120\"",
    "   seta sv_hostname                   \"Torvek by Lunmar\"",
    "",
    "   seta net_noipx                     \"1\"",
    "   seta net_noudp                     \"0\"",
    "",
    "{banner:-|Video Settings|- }",
    "{video}",
    "",
    "{banner:-|Audio Settings|- }",
    "   seta s_initsound                   \"1\"",
    "   seta s_mixahead                    \"0.08\"",
    "   seta s_musicvolume                 \"0\"",
    "{audio}",
    "",
    "",
    "",
    "   // End of .Config (by Torvek (Lunmar®))",
};

constexpr int setaNameWidth = 30; // the opening quote stands in the 39th character
constexpr const char *trailingSpaceVariable = "r_detailtextures";

QString setaLine(const char *name, const char *value)
{
    // The name is padded to 30 characters but a longer one is not cut and would push the quote
    // right; every preset name is shorter than 30.
    return QStringLiteral("   seta ") + QString::fromUtf8(name).leftJustified(setaNameWidth) + u'"'
           + QString::fromUtf8(value) + u'"';
}

// {cbX} and {cgX} stand for check boxes.
bool isCheckBox(const QByteArray &placeholder)
{
    return placeholder.startsWith("cb") || placeholder.startsWith("cg");
}

// Copies the text up to each '{' and replaces the braces and what they enclose. For
// "\"{cbFilter}\"" with the box on, the output is "\"1\""; any name without a cb or cg prefix is
// read as a field's text. A '{' with no '}' after it ends the search, and the rest is copied as it
// stands.
QString expand(const QByteArray &line, const FieldSource &fields)
{
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = line.indexOf('{', from);
        const qsizetype close = open < 0 ? -1 : line.indexOf('}', open);
        if (close < 0)
            break;
        out += QString::fromUtf8(line.mid(from, open - from));
        const QByteArray name = line.mid(open + 1, close - open - 1);
        if (isCheckBox(name))
            out += fields.isChecked(name.constData()) ? u'1' : u'0';
        else
            out += fields.text(name.constData());
        // Searching resumes after the closing brace, so a field's text lands only in out and is
        // never itself scanned for placeholders.
        from = close + 1;
    }
    return out + QString::fromUtf8(line.mid(from));
}

void writeVideo(LineSink &sink, const FieldSource &fields)
{
    // With no video radio button on, the Video Settings banner stands over no lines.
    const int preset = Presets::selectedVideo(fields);
    if (preset < 0)
        return;
    // Writes one line per table row, 30 in all, in table order, each taking the chosen preset's
    // column.
    for (const Presets::VideoVariable &variable : Presets::videoVariables) {
        QString line = setaLine(variable.name, variable.values[preset]);
        // This one line gets a single space after its closing quote.
        if (qstrcmp(variable.name, trailingSpaceVariable) == 0)
            line += u' ';
        writeLine(sink, line);
    }
}

void writeAudio(LineSink &sink, const FieldSource &fields)
{
    // Any state other than rbGoodSound on, including neither button on, writes the bad values.
    const bool good = fields.isChecked(Presets::goodSoundRadio);
    for (const Presets::AudioVariable &variable : Presets::audioVariables)
        writeLine(sink, setaLine(variable.name, good ? variable.good : variable.bad));
}

} // namespace

void WriteSettingsFile(LineSink &sink, const FieldSource &fields)
{
    // Template order is output order. Each entry yields one line, except the blocks: the header
    // gives five lines, the title and each banner give three, and the video and audio blocks give
    // the preset lines.
    for (const char *text : settingsTemplate) {
        const QByteArray line(text);
        // Block markers match only as whole template lines; anything else goes to expand.
        if (line == "{header}") {
            writeHeaderBox(sink, fields);
        } else if (line == "{title}") {
            writeTitleBlock(sink, QStringLiteral("Game Settings"), 30);
        } else if (line.startsWith("{banner:")) {
            // Drops "{banner:" and the closing brace and keeps the rest as written, so
            // "{banner:-|Video Settings|- }" gives "-|Video Settings|- " with its trailing space.
            writeBanner(sink, 36, QString::fromUtf8(line.mid(8, line.size() - 9)));
        } else if (line == "{video}") {
            writeVideo(sink, fields);
        } else if (line == "{audio}") {
            writeAudio(sink, fields);
        } else {
            writeLine(sink, expand(line, fields));
        }
    }
}

std::vector<SettingLine> settingLines()
{
    std::vector<SettingLine> lines;
    for (const char *text : settingsTemplate) {
        const QString line = QString::fromUtf8(text);
        // Block markers, comments and empty lines are skipped, which keeps the preset variables
        // out of the list.
        if (!line.startsWith(u"   seta "))
            continue;
        SettingLine setting;
        qsizetype nameEnd = 8;
        // The name ends at the first space or tab, since several template lines pad with tabs.
        while (nameEnd < line.size() && line[nameEnd] != u' ' && line[nameEnd] != u'\t')
            ++nameEnd;
        setting.variable = line.mid(8, nameEnd - 8);
        // The value is everything between the line's first and last quote; g_log's "" yields an
        // empty fixed value.
        const qsizetype open = line.indexOf(u'"');
        const QString value = line.mid(open + 1, line.lastIndexOf(u'"') - open - 1);
        if (value.startsWith(u'{')) {
            // Strips the braces. cg_gibs and com_blood both come out with control cbGibs, so one
            // check box feeds two variables.
            setting.control = value.mid(1, value.size() - 2);
            // The cg prefix counts too, so cgSimpleitems is marked as a check box.
            setting.checkBox = isCheckBox(setting.control.toLatin1());
        } else {
            setting.fixedValue = value;
        }
        lines.push_back(setting);
    }
    return lines;
}
