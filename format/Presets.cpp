/*
 * Holds the preset tables the settings file is written from. These are each video preset's radio
 * button and preview line, one row per video variable with a value for each preset, and the two
 * audio variables with their good and bad values.
 */
#include "format/Presets.h"

#include "format/FieldSource.h"

namespace Presets {

// The order here fixes which column of videoVariables is used. With rbMiddleVideo on,
// selectedVideo gives 2, so r_picmip is written as "4" and r_mode as "3".
const std::array<Video, videoCount> video = {{
    {"rbBestVideo", "Самая хорошая графика, плохая производительность"},
    {"rbGoodVideo", "Графика похуже, производительность повыше"},
    {"rbMiddleVideo", "Средняя графика, хорошая производительность"},
    {"rbBadVideo", "Графика низкого уровня, самая хорошая производительность"},
}};

//                                                      Best  Good  Middle  Bad
const std::array<VideoVariable, 30> videoVariables = {{
    {"r_allowextensions", {"1", "1", "1", "1"}},
    {"r_colorbits", {"32", "0", "16", "0"}},
    {"r_depthbits", {"24", "0", "16", "0"}},
    {"r_detailtextures", {"0", "0", "0", "0"}},
    {"r_drawsun", {"1", "1", "1", "0"}},
    {"r_dynamiclight", {"1", "1", "0", "0"}},
    {"r_ext_compiled_vertex_array", {"1", "1", "1", "1"}},
    {"r_ext_compress_textures", {"1", "1", "1", "1"}},
    {"r_ext_multitexture", {"1", "1", "1", "1"}},
    {"r_fastsky", {"1", "1", "0", "1"}},
    {"r_finish", {"0", "0", "0", "0"}},
    {"r_flares", {"0", "0", "0", "0"}},
    {"r_fullscreen", {"1", "1", "1", "1"}},
    {"r_gamma", {"1.3", "1.3", "1.3", "1.3"}},
    {"r_ignorehwgamma", {"0", "0", "0", "0"}},
    {"r_intensity", {"1", "1", "1", "1"}},
    {"r_lodbias", {"1", "1", "2", "2"}},
    {"r_lodcurveerror", {"100", "100", "100", "100"}},
    {"r_mapoverbrightbits", {"2", "3", "4", "5"}},
    {"r_mode", {"4", "3", "3", "3"}},
    {"r_picmip", {"1", "3", "4", "5"}},
    {"r_railWidth", {"10", "10", "10", "10"}},
    {"r_railCoreWidth", {"1", "1", "1", "1"}},
    {"r_railSegmentLength", {"32", "32", "32", "32"}},
    {"r_stencilbits", {"0", "0", "0", "0"}},
    {"r_subdivisions", {"4", "6", "10", "20"}},
    {"r_swapinterval", {"1", "1", "1", "0"}},
    {"r_texturebits", {"32", "0", "0", "0"}},
    {"r_texturemode",
     {"gl_linear_mipmap_linear", "gl_linear_mipmap_nearest", "gl_linear_mipmap_nearest",
      "gl_linear_mipmap_nearest"}},
    {"r_vertexlight", {"0", "0", "1", "1"}},
}};

// The good column is written only when rbGoodSound is on; any other state of the radio buttons
// writes the bad column.
const std::array<AudioVariable, 2> audioVariables = {{
    {"s_khz", "22", "11"},
    {"s_loadas8bit", "1", "0"},
}};

int selectedVideo(const FieldSource &fields)
{
    // The buttons are tested in table order and the first one that is on wins, so the columns
    // match only while video keeps the order Best, Good, Middle, Bad.
    for (int i = 0; i < videoCount; ++i) {
        if (fields.isChecked(video[i].radio))
            return i;
    }
    return -1;
}

} // namespace Presets
