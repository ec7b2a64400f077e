#pragma once
// The fourteen pieces of music and the character of each: scale, tempo, register, the
// instruments that play and how busy they are.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/synth/Reverb.h"
#include "tools/synth/Scale.h"
#include "tools/synth/Wind.h"

namespace synth {

enum class StringVoice { Koto, Shamisen, Biwa };

/// The voice that carries the theme once the strings have stated it.
enum class Lead { Flute, Ryuteki, Shakuhachi, Whistle, Hichiriki, Kokyu, Koto, Shamisen, Bell };

/// Drum strokes per eighth-note slot of a bar: D/d taiko (loud/soft), K/k taiko rim, F/f frame
/// drum, T/t shoulder drum, W/w wooden clappers, '.' silence. Each string is two slots per beat long.
struct DrumPart {
    std::string_view light;  // first statement of the theme
    std::string_view full;   // the rest of the piece
    std::string_view fill;   // the bar that leads back to the top of the loop
};

struct Mood {
    std::string_view clip;  // "BGM00" … "BGM13"
    std::string_view slug;  // what the piece is, for its file name
    ScaleKind scale;
    int tonic;  // MIDI note of the melody's home note
    float bpm;
    int beatsPerBar;            // 3 or 4
    float motion;               // 0 long held notes … 1 lively short notes in the melody
    float rests;                // chance that a short melody note is left out
    int sectionBars;            // bars of each section of the AABA form (even)
    StringVoice strings;        // voice of the ostinato
    std::string_view ostinato;  // scale steps above the bar's root per eighth slot, '.' rest
    bool stringsOpen;           // the strings play the theme's first statement, then the flute takes over
    DrumPart drums;
    float drone;  // level of the low flute drone (0 none)
    float wind;   // level of the wind (0 none)
    WindTone windTone;
    Room room;
    std::uint64_t seed;
    Lead lead;       // the theme's voice: each chapter has its own colour
    int leadOctave;  // octaves the lead sits above (+) or below (−) the tonic
};

inline constexpr std::size_t kPieceCount = 14;

/// The pieces in clip order: index i is "BGM" followed by i as two digits.
const std::array<Mood, kPieceCount>& Moods();

}  // namespace synth
