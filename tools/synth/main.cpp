// yamakaze-synth: renders the game's music and sound effects into a folder.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>

#include "tools/synth/Catalog.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Synthesises the game's music loops and sound effects as WAV files, with music.json and "
        "sounds.json indexes."};
    synth::GenerateOptions options;
    std::string out;
    app.add_option("--out", out, "Folder to write into (created if missing)")->required();
    app.add_option("--only", options.only,
                   "Make one item: a clip (BGM03), an effect name (Tengu風) or a file stem");
    app.add_option("--seconds-scale", options.secondsScale, "Keep this share (0, 1] of each piece's bars")
        ->check(CLI::Range(0.0001, 1.0));
    app.add_option("--music-rate", options.musicSampleRate, "Sample rate of the music in Hz")
        ->check(CLI::Range(8000, 192000));
    app.add_option("--effect-rate", options.effectSampleRate, "Sample rate of the sound effects in Hz")
        ->check(CLI::Range(8000, 192000));
    CLI11_PARSE(app, argc, argv);
    options.out = out;
    try {
        const synth::GenerateSummary summary = synth::Generate(options);
        std::printf("yamakaze-synth: wrote %d files, %.1f MB, into %s\n", summary.files,
                    static_cast<double>(summary.bytes) / 1e6, options.out.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "yamakaze-synth: %s\n", e.what());
        return 1;
    }
    return 0;
}
