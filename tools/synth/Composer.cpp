/*
 * Builds a looping score from a mood and a seed. Compose checks the mood, draws one theme and one
 * bridge with MakeSection, lays them out as four sections, and writes melody, ostinato, bass and
 * drums through a Writer. These layers share one random stream, so adding, removing or reordering
 * a draw changes the rest of the piece. The full form is written even for a shortened loop, and
 * surplus bars are dropped afterwards. Drone and wind come last, from a second stream, and then
 * every start is wrapped into the loop.
 */
#include "tools/synth/Composer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/synth/Random.h"
#include "tools/synth/Scale.h"

namespace synth {
namespace {

// Every event on the bar grid sounds this long after its slot, so the loop's seam falls among
// ringing tails rather than on a strike.
constexpr double kOnset = 0.03;
// Melody steps above the tonic that the theme keeps to.
constexpr int kLowestStep = -2;
constexpr int kHighestStep = 6;
constexpr int kFifth = 3;  // the scale degree a fifth above the tonic, in both scales
// Level of the ostinato and the low string under the lead: low enough that each piece's lead
// voice is heard as its colour.
constexpr float kAccompaniment = 0.55f;

// A rest keeps its step and length: it fills its time in the bar and the walk goes on from its
// pitch, while Compose writes no note for it.
struct Tone {
    // MakePhrase counts from the start of the phrase; MakeSection then shifts the answer's tones
    // so that the count holds for the section.
    double beat;   // from the start of the section
    double beats;  // length
    int step;      // scale steps above the tonic
    bool rest;
};
using Line = std::vector<Tone>;

using Rhythm = std::vector<double>;
// The lengths in each rhythm are beats and must add up to one bar, since MakePhrase starts every
// bar at a multiple of the bar length: a wrong sum would leave a gap or an overlap. Cadence
// rhythms end on a note of at least two beats, so phrases close on a held tone.
struct RhythmBook {
    std::vector<Rhythm> calm, flowing, lively, cadence;
};

// The books are static because PickRhythm hands out references into them.
const RhythmBook& Rhythms(int beatsPerBar) {
    static const RhythmBook kFour{
        {{4}, {3, 1}, {2, 2}, {2, 1, 1}, {1, 1, 2}},
        {{2, 1, 1}, {1, 1, 2}, {1.5, 0.5, 2}, {1, 1, 1, 1}, {2, 2}, {1.5, 0.5, 1, 1}},
        {{1, 1, 1, 1},
         {0.5, 0.5, 1, 2},
         {1, 0.5, 0.5, 1, 1},
         {0.5, 0.5, 0.5, 0.5, 1, 1},
         {1.5, 0.5, 1, 1},
         {1, 1, 0.5, 0.5, 1}},
        {{4}, {1, 3}, {2, 2}},
    };
    static const RhythmBook kThree{
        {{3}, {2, 1}, {1, 2}},
        {{1, 1, 1}, {2, 1}, {1.5, 0.5, 1}, {1, 2}},
        {{1, 1, 1}, {0.5, 0.5, 1, 1}, {1, 0.5, 0.5, 1}, {1.5, 0.5, 1}},
        {{3}, {1, 2}},
    };
    return beatsPerBar == 3 ? kThree : kFour;
}

const Rhythm& PickRhythm(Rng& rng, const Mood& mood, bool cadence) {
    const RhythmBook& book = Rhythms(mood.beatsPerBar);
    if (cadence)
        return book
            .cadence[static_cast<std::size_t>(rng.Between(0, static_cast<int>(book.cadence.size()) - 1))];
    // A motion of 0.5 gives level 1 (flowing) and 0.7 gives level 2 (lively). The calmer-bar draw
    // is skipped at level 0, so calm moods use up fewer random numbers.
    int level = mood.motion < 0.34f ? 0 : mood.motion < 0.67f ? 1 : 2;
    if (level > 0 && rng.Chance(0.25f)) --level;  // now and then a calmer bar
    const std::vector<Rhythm>& set = level == 0 ? book.calm : level == 1 ? book.flowing : book.lively;
    return set[static_cast<std::size_t>(rng.Between(0, static_cast<int>(set.size()) - 1))];
}

// One move of the melody's random walk: mostly steps, some skips, rare leaps; it turns back at
// the edges of its range.
int Walk(Rng& rng, int step) {
    static constexpr std::array<int, 7> kMoves{-3, -2, -1, 0, 1, 2, 3};
    static constexpr std::array<float, 7> kWeights{0.15f, 0.8f, 3.0f, 0.7f, 3.0f, 0.8f, 0.15f};
    float total = 0.0f;
    for (float w : kWeights) total += w;
    // Weighted choice: the pick runs down the table, losing each weight it passes. The weights
    // total 8.6; a pick of 2.0 passes 0.15 and 0.8, leaving 1.05, which is below 3.0 and selects
    // the move -1.
    float pick = rng.Uniform(0.0f, total);
    // Stays 0, a repeated note, if rounding lets the pick run past the last weight.
    int move = 0;
    for (std::size_t i = 0; i < kMoves.size(); ++i) {
        if (pick < kWeights[i]) {
            move = kMoves[i];
            break;
        }
        pick -= kWeights[i];
    }
    // From step 5 a move of +3 would reach 8, so it becomes -3 and lands on 2. With moves of at
    // most 3 in a range of nine steps, the mirrored move fits whenever the start was in range; the
    // clamp only matters for a start outside it.
    if (step + move > kHighestStep || step + move < kLowestStep) move = -move;
    return std::clamp(step + move, kLowestStep, kHighestStep);
}

// Searches outward from `from`, trying the lower step first at each distance, so a tie resolves
// downward. Distances 0 to 4 are enough because the scales have five steps to the octave, and from
// either edge of the melody range they still cover every degree.
int NearestWithDegree(int from, int degree) {
    for (int distance = 0; distance < 5; ++distance) {
        if (ScaleDegree(from - distance) == degree && from - distance >= kLowestStep) return from - distance;
        if (ScaleDegree(from + distance) == degree && from + distance <= kHighestStep) return from + distance;
    }
    return from;
}

// A phrase of `bars` bars that ends on `endDegree`. An answer phrase opens with the first half of
// its question.
Line MakePhrase(Rng& rng, const Mood& mood, int bars, int startStep, int endDegree, const Line* question) {
    Line line;
    const int perBar = mood.beatsPerBar;
    int step = startStep;
    int firstBar = 0;
    if (question) {
        // Half the phrase, but at least one bar: phrases of 2, 3 and 4 bars copy 1, 1 and 2 bars.
        firstBar = std::max(1, bars / 2);
        for (const Tone& tone : *question) {
            // Stopping here relies on the question's tones being in beat order and still counted
            // from its own start.
            if (tone.beat >= firstBar * perBar) break;
            line.push_back(tone);
            // The new bars walk on from the last copied pitch; `startStep` no longer matters for
            // an answer.
            step = tone.step;
        }
    }
    for (int bar = firstBar; bar < bars; ++bar) {
        const bool cadence = bar == bars - 1;
        const Rhythm& rhythm = PickRhythm(rng, mood, cadence);
        double beat = bar * perBar;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            const bool last = cadence && i + 1 == rhythm.size();
            if (last) {
                step = NearestWithDegree(step, endDegree);
            } else if (!line.empty()) {
                // The very first tone skips the walk, so a question opens exactly on `startStep`.
                step = Walk(rng, step);
            }
            // Only tones of a beat or less may fall silent, and neither the opening nor the
            // closing tone of a phrase does. The chance is drawn last, so tones that cannot rest
            // use no random number.
            const bool rest = !last && !line.empty() && rhythm[i] <= 1.0 && rng.Chance(mood.rests);
            line.push_back({beat, rhythm[i], step, rest});
            beat += rhythm[i];
        }
    }
    return line;
}

// Two phrases: a question that comes to rest on `middleDegree`, its answer on `endDegree`.
Line MakeSection(Rng& rng, const Mood& mood, int startStep, int middleDegree, int endDegree) {
    const int phraseBars = mood.sectionBars / 2;
    Line question = MakePhrase(rng, mood, phraseBars, startStep, middleDegree, nullptr);
    // The answer has to be made before the two are joined below, while `question` still holds just
    // its own phrase.
    Line answer = MakePhrase(rng, mood, phraseBars, startStep, endDegree, &question);
    // With 8-bar sections in 4/4 the answer starts at beat 16.
    const double offset = phraseBars * mood.beatsPerBar;
    for (Tone& tone : answer) tone.beat += offset;
    question.insert(question.end(), answer.begin(), answer.end());
    return question;
}

// The root of each bar, in scale steps above the tonic: 'T' home, 'S' the fourth above, 'D' the
// tension before coming home (the fifth in the yo scale, the half step above in the in scale, whose
// fifths only stand on its first three degrees).
std::string_view HarmonyPlan(bool theme, int bars) {
    // Each plan needs exactly one symbol per bar, as Compose indexes it by bar. Theme plans close
    // with D then T, coming home; bridge plans end on D, which leads back into the theme.
    if (theme) return bars == 8 ? "TTSTTSDT" : bars == 6 ? "TSTTDT" : "TSDT";
    return bars == 8 ? "SSTTDDSD" : bars == 6 ? "STDSDD" : "STDD";
}

// Returns scale steps, not semitones, so callers add it to other steps before ScaleNote turns the
// sum into a pitch.
int RootStep(char symbol, ScaleKind scale) {
    if (symbol == 'S') return 2;
    if (symbol == 'D') return scale == ScaleKind::Yo ? 3 : 1;
    return 0;
}

Instrument StringInstrument(StringVoice voice) {
    switch (voice) {
        case StringVoice::Shamisen:
            return Instrument::Shamisen;
        case StringVoice::Biwa:
            return Instrument::Biwa;
        case StringVoice::Koto:
            break;
    }
    return Instrument::Koto;
}

// Plucked and struck leads are not held like breath: they ring on instead.
bool Rings(Instrument lead) {
    return lead == Instrument::Koto || lead == Instrument::Shamisen || lead == Instrument::Bell;
}

struct Stroke {
    Instrument instrument;
    float velocity;
    float pan;
};

// Capitals are loud strokes and small letters soft ones: 'D' is a taiko at 1.0, 'd' the same drum
// at 0.6. For other characters it returns false and leaves `stroke` alone, which makes the slot
// silent.
bool DrumStroke(char c, Stroke& stroke) {
    switch (c) {
        case 'D':
            stroke = {Instrument::Taiko, 1.0f, 0.0f};
            return true;
        case 'd':
            stroke = {Instrument::Taiko, 0.6f, 0.0f};
            return true;
        case 'K':
            stroke = {Instrument::TaikoRim, 0.9f, 0.15f};
            return true;
        case 'k':
            stroke = {Instrument::TaikoRim, 0.55f, 0.15f};
            return true;
        case 'F':
            stroke = {Instrument::FrameDrum, 0.95f, 0.25f};
            return true;
        case 'f':
            stroke = {Instrument::FrameDrum, 0.55f, 0.25f};
            return true;
        case 'T':
            stroke = {Instrument::Tsuzumi, 0.9f, -0.2f};
            return true;
        case 't':
            stroke = {Instrument::Tsuzumi, 0.5f, -0.2f};
            return true;
        case 'W':
            stroke = {Instrument::Clappers, 0.9f, 0.1f};
            return true;
        case 'w':
            stroke = {Instrument::Clappers, 0.5f, 0.1f};
            return true;
        default:
            return false;
    }
}

void CheckMood(const Mood& mood) {
    // A pattern has one character per half beat: 8 in 4/4, 6 in 3/4.
    const auto slots = static_cast<std::size_t>(2 * mood.beatsPerBar);
    const auto fail = [&](const std::string& what) {
        throw std::logic_error(std::string(mood.clip) + ": " + what);
    };
    if (mood.beatsPerBar != 3 && mood.beatsPerBar != 4) fail("beats per bar must be 3 or 4");
    // HarmonyPlan has plans for these lengths only and falls back to its 4-bar one, which a longer
    // section would index past its end.
    if (mood.sectionBars != 4 && mood.sectionBars != 6 && mood.sectionBars != 8)
        fail("section bars must be 4, 6 or 8");
    for (std::string_view pattern : {mood.ostinato, mood.drums.light, mood.drums.full, mood.drums.fill})
        if (pattern.size() != slots) fail("pattern '" + std::string(pattern) + "' does not fill one bar");
}

// Appends events to a score and draws their small variations. It holds references, so the
// generator and the event list must outlive it.
class Writer {
public:
    Writer(Rng& rng, std::vector<ScoreEvent>& events) : rng_(rng), events_(events) {}

    void Add(Instrument instrument, double start, float held, float midi, float velocity, float pan,
             double jitter = 0.0) {
        // Without jitter nothing is drawn. The jitters in use, at most 0.004 s, are smaller than
        // kOnset, so the first slot cannot slip before zero.
        if (jitter > 0.0) start += rng_.Uniform(static_cast<float>(-jitter), static_cast<float>(jitter));
        // The clamp is needed: a full taiko stroke in the last section can reach 1.0 × 1.05 × 1.08
        // = 1.134.
        events_.push_back(
            {instrument, {start, held, midi, std::clamp(velocity, 0.0f, 1.0f), pan}, rng_.Seed()});
    }
    float Vary(float amount) { return rng_.Uniform(1.0f - amount, 1.0f + amount); }

private:
    Rng& rng_;
    std::vector<ScoreEvent>& events_;
};

}  // namespace

Instrument LeadInstrument(Lead lead) {
    switch (lead) {
        case Lead::Flute:
            return Instrument::Flute;
        case Lead::Ryuteki:
            return Instrument::Ryuteki;
        case Lead::Shakuhachi:
            return Instrument::Shakuhachi;
        case Lead::Whistle:
            return Instrument::Whistle;
        case Lead::Hichiriki:
            return Instrument::Hichiriki;
        case Lead::Kokyu:
            return Instrument::Kokyu;
        case Lead::Koto:
            return Instrument::Koto;
        case Lead::Shamisen:
            return Instrument::Shamisen;
        case Lead::Bell:
            return Instrument::Bell;
    }
    return Instrument::Flute;
}

Score Compose(const Mood& mood, std::uint64_t seed, float secondsScale) {
    CheckMood(mood);
    Rng rng(seed);
    const double beat = 60.0 / static_cast<double>(mood.bpm);
    const double barSeconds = beat * mood.beatsPerBar;
    const double slot = beat / 2.0;
    const int sectionBars = mood.sectionBars;
    const int totalBars = 4 * sectionBars;
    // With 32 bars a scale of 0.1 gives 3.2, so 3 bars stay. The lower bound of one bar keeps the
    // loop length above zero, which the wrapping at the end divides by.
    const int keptBars = std::clamp(
        static_cast<int>(std::lround(totalBars * static_cast<double>(secondsScale))), 1, totalBars);

    Score score;
    score.clip = mood.clip;
    score.loopSeconds = keptBars * barSeconds;
    score.wind = mood.windTone;
    score.room = mood.room;

    // The theme starts between the tonic and the fifth, pauses on the fifth and ends on the tonic.
    // The bridge ends on the fifth, leaving it open for the theme's return.
    const Line theme = MakeSection(rng, mood, rng.Between(0, kFifth), kFifth, 0);
    const Line bridge = MakeSection(rng, mood, rng.Between(2, 4), 2, kFifth);

    // `melody` points at the two lines above, so repeats of the theme share its notes and differ
    // only in level, variation and scoring.
    struct Section {
        const Line* melody;
        bool theme;
        float level;
    };
    const std::array<Section, 4> form{
        {{&theme, true, 0.85f}, {&theme, true, 1.0f}, {&bridge, false, 1.0f}, {&theme, true, 1.05f}}};
    const Instrument strings = StringInstrument(mood.strings);
    const Instrument lead = LeadInstrument(mood.lead);
    const float leadShift = 12.0f * static_cast<float>(mood.leadOctave);
    const int stringsTonic = mood.tonic - 12;
    const int bassTonic = mood.tonic - 24;
    Writer write(rng, score.events);

    for (std::size_t s = 0; s < form.size(); ++s) {
        const Section& section = form[s];
        const double sectionStart = static_cast<double>(s) * sectionBars * barSeconds + kOnset;
        const bool stringsLead = s == 0 && mood.stringsOpen;

        // The theme.
        for (const Tone& tone : *section.melody) {
            if (tone.rest) continue;
            const double start = sectionStart + tone.beat * beat;
            const auto midi = static_cast<float>(ScaleNote(mood.scale, mood.tonic, tone.step));
            // Exact comparison works because the rhythm lengths are multiples of half a beat,
            // which floating point holds without error.
            const bool downbeat = std::fmod(tone.beat, mood.beatsPerBar) == 0.0;
            const float velocity = section.level * (downbeat ? 0.85f : 0.78f) * write.Vary(0.06f);
            const auto length = static_cast<float>(tone.beats * beat);
            if (stringsLead) {
                write.Add(strings, start, length, midi, 1.25f * velocity, -0.2f, 0.004);
            } else {
                // A 0.5 s note is held 2.7 s on the bell, 1.2 s on koto or shamisen and 0.475 s on
                // blown or bowed leads, where the gap separates the notes.
                const float leadHeld = lead == Instrument::Bell ? std::max(length, 1.2f) + 1.5f
                                       : Rings(lead)            ? std::max(length, 1.2f)
                                                                : length * 0.95f;
                write.Add(lead, start, leadHeld, midi + leadShift, velocity, 0.12f);
                // The last statement is doubled an octave down on the longer notes in lively pieces.
                if (s == 3 && mood.motion >= 0.5f && tone.beats >= 1.0)
                    write.Add(Instrument::Koto, start, length, midi - 12.0f, 0.45f * velocity, -0.35f, 0.004);
            }
        }

        const std::string_view plan = HarmonyPlan(section.theme, sectionBars);
        for (int b = 0; b < sectionBars; ++b) {
            const double barStart = sectionStart + b * barSeconds;
            const int root = RootStep(plan[static_cast<std::size_t>(b)], mood.scale);
            // Counted on the full form, so a shortened loop loses the fill together with this bar.
            const bool lastBar = s + 1 == form.size() && b + 1 == sectionBars;

            // Ostinato: each string rings until the next one is plucked (at least a beat).
            const std::string_view pattern = mood.ostinato;
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                // A digit plucks that many scale steps above the bar's root; '.' lets the previous
                // string ring, and any other character ends the ring without a new pluck.
                if (pattern[i] < '0' || pattern[i] > '9') continue;
                std::size_t next = i + 1;
                while (next < pattern.size() && pattern[next] == '.') ++next;
                // With a slot of 0.25 s, "0..2" rings its first string for 3 × 0.25 × 1.6 = 1.2 s,
                // and neighbouring digits get the minimum of 0.8 s.
                const double ring = std::max<double>(static_cast<double>(next - i), 2.0) * slot * 1.6;
                const float accent = i == 0 ? 0.85f : i % 2 == 0 ? 0.7f : 0.56f;
                const int step = root + (pattern[i] - '0');
                const auto midi = static_cast<float>(ScaleNote(mood.scale, stringsTonic, step));
                write.Add(strings, barStart + static_cast<double>(i) * slot, static_cast<float>(ring), midi,
                          section.level * accent * kAccompaniment * write.Vary(0.07f), -0.3f, 0.003);
            }

            // A low string on the root; lively pieces answer with the fifth on the third beat.
            const auto bass = static_cast<float>(ScaleNote(mood.scale, bassTonic, root));
            write.Add(Instrument::BassString, barStart, static_cast<float>(barSeconds), bass,
                      0.75f * kAccompaniment * section.level, 0.0f, 0.003);
            if (mood.motion >= 0.6f && mood.beatsPerBar == 4) {
                const auto fifth = static_cast<float>(ScaleNote(mood.scale, bassTonic, root + kFifth));
                write.Add(Instrument::BassString, barStart + 2 * beat, static_cast<float>(2 * beat), fifth,
                          0.5f * kAccompaniment * section.level, 0.0f, 0.003);
            }

            // Drums.
            const std::string_view drums = lastBar  ? mood.drums.fill
                                           : s == 0 ? mood.drums.light
                                                    : mood.drums.full;
            for (std::size_t i = 0; i < drums.size(); ++i) {
                Stroke stroke{};
                if (!DrumStroke(drums[i], stroke)) continue;
                // The fill grows from 0.7 on its first slot to about 0.96 on the last of eight.
                const float swell =
                    lastBar ? 0.7f + 0.3f * static_cast<float>(i) / static_cast<float>(drums.size()) : 1.0f;
                write.Add(stroke.instrument, barStart + static_cast<double>(i) * slot, 0.0f, 0.0f,
                          stroke.velocity * swell * section.level * write.Vary(0.08f), stroke.pan, 0.003);
            }
        }
    }

    // Keep the bars of a shortened loop.
    const double loop = score.loopSeconds;
    // The 0.01 s margin catches notes of the first dropped bar that jitter moved slightly early.
    // This must come before the wrapping below, which would fold dropped bars onto the kept ones.
    std::erase_if(score.events, [&](const ScoreEvent& e) { return e.note.start - kOnset >= loop - 0.01; });

    // Drone and wind tile the loop evenly, from their own stream so a shortened loop keeps the
    // same music in its bars.
    Rng air(seed ^ 0xA5A5A5A55A5A5A5Aull);
    Writer ambience(air, score.events);
    if (mood.drone > 0.0f) {
        const int count = std::max(1, static_cast<int>(std::lround(loop / 5.0)));
        const double spacing = loop / count;
        for (int i = 0; i < count; ++i) {
            const double start = i * spacing + kOnset;
            // Held 0.6 s beyond the spacing, so each drone note overlaps the next, across the seam
            // too.
            const auto held = static_cast<float>(spacing + 0.6);
            ambience.Add(Instrument::DroneFlute, start, held, static_cast<float>(bassTonic), mood.drone,
                         -0.1f);
            ambience.Add(Instrument::DroneFlute, start, held, static_cast<float>(bassTonic + 7),
                         0.5f * mood.drone, 0.1f);
        }
    }
    if (mood.wind > 0.0f) {
        // A 60 s loop gets 13 gusts about 4.6 s apart; at 6.5 s or longer they overlap even when
        // shifted.
        const int count = std::max(1, static_cast<int>(std::lround(loop / 4.5)));
        const double spacing = loop / count;
        for (int i = 0; i < count; ++i) {
            const double start = i * spacing + air.Uniform(-0.8f, 0.8f);
            ambience.Add(Instrument::Wind, start, air.Uniform(6.5f, 8.0f), 0.0f,
                         mood.wind * air.Uniform(0.6f, 1.0f), 0.0f);
        }
    }

    // Every event starts inside the loop; the renderer folds what rings past its end.
    for (ScoreEvent& e : score.events) {
        // fmod keeps the sign, so a first gust at -0.5 s in a 60 s loop needs the added loop
        // length to land at 59.5 s.
        e.note.start = std::fmod(e.note.start, loop);
        if (e.note.start < 0.0) e.note.start += loop;
    }
    // Events stand in the order the layers wrote them, not in order of time.
    return score;
}

}  // namespace synth
