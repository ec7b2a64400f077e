// yamakaze-synth: renders the game's music and sound effects into a folder.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

#include "tools/synth/Catalog.h"
#include "tools/synth/Measure.h"
#include "tools/synth/Mood.h"

namespace {

// Renders everything in memory and prints the levels and the timbre distances.
void Report(const synth::GenerateOptions& options) {
    using namespace synth;
    std::printf("%-34s %9s %9s %9s\n", "effect", "loudness", "rms", "peak");
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        const Audio audio = MakeEffect(i, options.effectSampleRate);
        // The std::string supplies the terminating null that %s needs, and the temporary lives
        // until printf returns.
        std::printf("%-34s %9.1f %9.1f %9.1f\n", std::string(EffectEntries()[i].file).c_str(),
                    Loudness(audio), RmsDb(audio), PeakDb(audio));
    }
    // Filled in piece order, so timbres[i] belongs to piece i in the table below. Only these are
    // kept; each piece's audio is dropped at the end of its turn.
    std::vector<Timbre> timbres;
    std::printf("%-34s %9s %9s %9s\n", "music", "loudness", "rms", "peak");
    for (std::size_t i = 0; i < kPieceCount; ++i) {
        const Audio audio = MakeMusic(i, {options.musicSampleRate, options.secondsScale, std::nullopt});
        timbres.push_back(TimbreOf(audio));
        std::printf("%-34s %9.1f %9.1f %9.1f\n", std::string(Moods()[i].clip).c_str(), Loudness(audio),
                    RmsDb(audio), PeakDb(audio));
    }
    std::printf("timbre distances (dB):\n      ");
    // Each column is six characters, a space and five digits, to match the distances below. The
    // six blanks above stand over the "BGM00 " row labels.
    for (std::size_t j = 0; j < kPieceCount; ++j) std::printf(" %5zu", j);
    std::printf("\n");
    double least = 1e9;
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < kPieceCount; ++i) {
        std::printf("BGM%02zu ", i);
        for (std::size_t j = 0; j < kPieceCount; ++j) {
            const double d = TimbreDistance(timbres[i], timbres[j]);
            std::printf(" %5.1f", d);
            // Looking only above the diagonal skips each piece's distance to itself and counts a
            // pair once. The strict comparison keeps the first pair on a tie.
            if (j > i && d < least) {
                least = d;
                a = i;
                b = j;
            }
        }
        std::printf("\n");
    }
    std::printf("closest pair: BGM%02zu and BGM%02zu, %.2f dB\n", a, b, least);
}

}  // namespace

// Parses the options, then either prints the report or renders to files. Exits with 0 on success,
// 1 when an exception stops the work and 2 when the output folder is missing from the command
// line.
int main(int argc, char** argv) {
    CLI::App app{
        "Synthesises the game's music loops and sound effects as Ogg Vorbis files, with music.json "
        "and sounds.json indexes."};
    // The parser writes straight into these variables through references, so they must outlive the
    // parse. An option that is not given leaves the default set by GenerateOptions.
    synth::GenerateOptions options;
    std::string out;
    // Not marked as required, since a report needs no folder; the check comes after the report
    // branch.
    app.add_option("--out", out, "Folder to write into (created if missing)");
    app.add_option("--only", options.only,
                   "Make one item: a clip (BGM03), an effect name (Tengu風) or a file stem");
    // The lower limit of 0.0001 stands in for the open end at 0, as CLI::Range includes both ends.
    app.add_option("--seconds-scale", options.secondsScale, "Keep this share (0, 1] of each piece's bars")
        ->check(CLI::Range(0.0001, 1.0));
    app.add_option("--music-rate", options.musicSampleRate, "Sample rate of the music in Hz")
        ->check(CLI::Range(8000, 192000));
    app.add_option("--effect-rate", options.effectSampleRate, "Sample rate of the sound effects in Hz")
        ->check(CLI::Range(8000, 192000));
    app.add_option("--threads", options.threads, "Workers rendering at once (0: one per core, at most 8)")
        ->check(CLI::Range(0, 256));
    app.add_option("--music-quality", options.musicQuality,
                   "Vorbis quality of the music, from -0.1 (smallest) to 1 (largest)")
        ->check(CLI::Range(-0.1, 1.0));
    bool wavMusic = false;
    app.add_flag("--music-wav", wavMusic, "Write the music as 16-bit WAV instead of Ogg Vorbis");
    bool report = false;
    app.add_flag("--report", report,
                 "Write nothing: print every effect's and piece's loudness and the pieces' timbre distances");
    // The macro returns from main on a bad option and also after --help, so everything below sees
    // values that passed their range checks.
    CLI11_PARSE(app, argc, argv);
    options.out = out;
    if (wavMusic) options.musicFormat = synth::MusicFormat::Wav;
    try {
        // Comes before the folder check, so --report works alone and wins if both are given.
        if (report) {
            Report(options);
            return 0;
        }
        if (out.empty()) {
            std::fprintf(stderr, "yamakaze-synth: --out FOLDER is required (or --report)\n");
            return 2;
        }
        // A steady clock, so a change of the system time during a long render cannot distort the
        // figure.
        const auto began = std::chrono::steady_clock::now();
        const synth::GenerateSummary summary = synth::Generate(options);
        // Megabytes are decimal here: 12,500,000 bytes print as 12.5 MB.
        std::printf("yamakaze-synth: wrote %d files, %.1f MB, into %s in %.1f s\n", summary.files,
                    static_cast<double>(summary.bytes) / 1e6, options.out.string().c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "yamakaze-synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
