// yamakaze-atlas: cooks the SVG art into WebP atlas pages and their index (run by the build).
#include <CLI/CLI.hpp>

#include <cstdio>

#include "tools/atlas/AtlasCook.h"

// Fills the cook's options from the command line, runs one cook and turns its outcome into an exit
// status: a summary on standard output and 0, or the list of problems on standard error and 1.
int main(int argc, char** argv) {
    atlascook::CookOptions options;
    CLI::App cli{"Rasterises every SVG under an art folder into texture atlases (full and half scale)"};
    cli.add_option("--art", options.artDir, "The art folder (assets/art)")->required();
    cli.add_option("--out", options.outDir, "Where the pages and atlas.json are written")->required();
    cli.add_option("--jobs", options.jobs, "Worker threads (default: one per core, at most 8)");
    // Returns from main on a bad option or --help, so no cook starts.
    CLI11_PARSE(cli, argc, argv);
    try {
        const atlascook::CookReport report = atlascook::Cook(options);
        // Needs both page counts, full scale first; megabytes are decimal, so 2,500,000 bytes
        // print as 2.5 MB.
        std::printf(
            "atlas: %d pictures, %d + %d pages (full + half), %.1f MB, rasterised in %.2f s, "
            "packed and written in %.2f s\n",
            report.pictures, report.pages.at(0), report.pages.at(1), static_cast<double>(report.bytes) / 1e6,
            report.rasteriseSeconds, report.writeSeconds);
        return 0;
    } catch (const atlascook::CookError& e) {
        std::fprintf(stderr, "atlas: the art cannot be cooked:\n%s\n", e.what());
        return 1;
    }
}
