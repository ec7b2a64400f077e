#pragma once
// Turns a mood into a score: a theme in AABA form (two-phrase sections, the answer phrase reusing
// the question's opening), an ostinato and a low string on each bar's root, drums, a drone and
// wind. Everything comes from the mood and one seed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/synth/Mood.h"
#include "tools/synth/Note.h"

namespace synth {

enum class Instrument {
    Koto,
    Shamisen,
    Biwa,
    BassString,
    Flute,
    Ryuteki,
    Shakuhachi,
    Whistle,
    Hichiriki,
    Kokyu,
    Bell,
    DroneFlute,
    Taiko,
    TaikoRim,
    FrameDrum,
    Tsuzumi,
    Clappers,
    Wind
};

/// The instrument that plays `lead`.
Instrument LeadInstrument(Lead lead);

struct ScoreEvent {
    Instrument instrument;
    Note note;           // drums use start, velocity and pan; wind uses held as its length
    std::uint32_t seed;  // the voice's own noise
};

struct Score {
    std::string_view clip;
    double loopSeconds = 0.0;  // the piece repeats after this; events start in [0, loopSeconds)
    std::vector<ScoreEvent> events;
    WindTone wind{};
    Room room{};
};

/// Composes `mood` from `seed`. `secondsScale` in (0, 1] keeps that share of the bars (at least
/// one), which still makes a whole loop: quick renders for tests.
Score Compose(const Mood& mood, std::uint64_t seed, float secondsScale = 1.0f);

}  // namespace synth
