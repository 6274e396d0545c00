#pragma once

#include <array>

class FieldSource;

// The video and audio quality presets: which radio button chooses each, and the console
// variables each sets, in the order the settings file writes them.
namespace Presets {

struct Video {
    const char *radio;       // the radio button that selects it
    const char *description; // one line for the screenshot preview (UTF-8)
};

// Best, Good, Middle, Bad: the order in which the radio buttons are tested.
constexpr int videoCount = 4;
extern const std::array<Video, videoCount> video;

struct VideoVariable {
    const char *name;
    std::array<const char *, videoCount> values; // indexed like video
};
extern const std::array<VideoVariable, 30> videoVariables;

// The index into video of the first preset whose radio button is on; -1 when none is.
int selectedVideo(const FieldSource &fields);

struct AudioVariable {
    const char *name;
    const char *good;
    const char *bad;
};
// Good when this radio button is on, otherwise Bad.
constexpr const char *goodSoundRadio = "rbGoodSound";
constexpr const char *badSoundRadio = "rbBadSound";
extern const std::array<AudioVariable, 2> audioVariables;

} // namespace Presets
