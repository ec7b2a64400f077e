// yamakaze-icon: draws the icon SVG at one square size into a PNG (librsvg), for the hicolor theme.
//   yamakaze-icon --svg packaging/yamakaze.svg --size 48 --out 48x48/yamakaze.png
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/render/SvgRaster.h"

int main(int argc, char** argv) {
    std::string svgFile, outFile;
    int size = 0;
    CLI::App cli{"Draw the game's icon at one size"};
    cli.add_option("--svg", svgFile, "The icon's SVG file")->required()->check(CLI::ExistingFile);
    cli.add_option("--size", size, "Width and height in pixels")->required()->check(CLI::Range(1, 1024));
    cli.add_option("--out", outFile, "The PNG file to write")->required();
    // Returns from main at once when parsing fails, so from here on size lies between 1 and 1024
    // and svgFile named an existing file.
    CLI11_PARSE(cli, argc, argv);

    std::ifstream in(svgFile, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    const auto svg = engine::svgraster::Document::Read(bytes.str(), svgFile, why);
    // Each stage runs only if the one before gave a result, so a failure anywhere ends as an empty
    // png and one check covers them all. Read and Render can explain themselves through why;
    // EncodePng does not receive it, hence the fallback message below.
    engine::svgraster::Surface pixels = svg ? svg->Render({size, size}, why) : nullptr;
    const std::string png = pixels ? engine::svgraster::EncodePng(pixels.get()) : std::string();
    if (png.empty()) {
        std::cerr << svgFile << ": " << (why.empty() ? "cannot encode the PNG" : why) << '\n';
        return 1;
    }
    if (!engine::svgraster::WriteThroughTemporary(outFile, png, why)) {
        std::cerr << outFile << ": " << why << '\n';
        return 1;
    }
    return 0;
}
