#pragma once
// What the synthesiser makes and where it goes: the music clips and sound effects with the names
// the game asks for, their file names, and the writing of a whole folder with its two indexes
// (music.json, sounds.json).
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/synth/Effects.h"
#include "tools/synth/Music.h"
#include "tools/synth/Ogg.h"

namespace synth {

struct EffectEntry {
    std::string_view file;          // e.g. "sfx01_fragment_unlock.ogg"; .wav: kept as WAV
    std::string_view name;          // the name the game plays it by; empty for the spare
    std::string_view templateName;  // the template object's name where the game looks instances up by it
};

/// The sound effects by template index.
const std::array<EffectEntry, kEffectCount>& EffectEntries();

/// How the music is stored: Ogg Vorbis (the default: 44.1 kHz WAV would be 214 MB) or 16-bit WAV.
enum class MusicFormat { Ogg, Wav };

/// File name of music piece `index`: its clip name, "BGM01.ogg" or "BGM01.wav" (the engine's
/// audio library finds a clip by its file's stem, and the game compares clip names with "BGM00" …).
std::string MusicFile(std::size_t index, MusicFormat format = MusicFormat::Ogg);

struct GenerateOptions {
    std::filesystem::path out;  // created if missing
    std::string only;           // one clip ("BGM03"), effect name ("Tengu風") or file stem; empty: all
    float secondsScale = 1.0f;  // (0, 1]: shortens the music
    int musicSampleRate = kMusicSampleRate;
    int effectSampleRate = kEffectSampleRate;
    MusicFormat musicFormat = MusicFormat::Ogg;
    float musicQuality = kOggQuality;  // Vorbis quality of Ogg music (the encoder's -0.1 .. 1)
    int threads = 0;                   // workers rendering at once; 0: one per core, at most 8
};

struct GenerateSummary {
    int files = 0;
    std::uintmax_t bytes = 0;
};

/// Renders into `options.out`, removing a piece's file in the other music format so the engine
/// cannot find a stale one. A full run also writes music.json and sounds.json. Throws
/// std::invalid_argument for an unknown `only` or bad option, std::runtime_error naming the path
/// when the folder or a file cannot be written.
GenerateSummary Generate(const GenerateOptions& options);

}  // namespace synth
