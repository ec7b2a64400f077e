// The start of the yamakaze executable: the atlas pages its first frame drew are kept in the data
// folder (cache/first-frame-pages) and read while the next start opens its window. Whatever that
// file says (nothing yet, the truth, pages of another screen or atlas, rubbish), the first frame
// looks the same and the file ends up telling the truth.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/GameProgram.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ProgramRun;
using testing_support::RunGame;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

Picture ReadPicture(const fs::path& png) {
    Picture read(IMG_Load(png.string().c_str()));
    if (!read) return nullptr;
    return Picture(SDL_ConvertSurfaceFormat(read.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Pixels that differ between two pictures of the same size; -1 when the sizes differ.
long DifferentPixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) return -1;
    long differ = 0;
    for (int y = 0; y < a.h; ++y) {
        const auto* ra = static_cast<const Uint8*>(a.pixels) + static_cast<std::ptrdiff_t>(y) * a.pitch;
        const auto* rb = static_cast<const Uint8*>(b.pixels) + static_cast<std::ptrdiff_t>(y) * b.pitch;
        for (int x = 0; x < a.w; ++x) differ += std::memcmp(ra + x * 4, rb + x * 4, 4) != 0;
    }
    return differ;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

constexpr const char* kTop = "yamakaze first frame pages 1\n1 Logo\n";

TEST(GameStart, TheFirstFrameLooksTheSameWhateverTheRecordOfItsPagesSays) {
    const fs::path dir = fs::temp_directory_path() / ("yamakaze-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data";
    const fs::path record = data / "cache" / "first-frame-pages";
    const auto run = [&](const fs::path& shot) {
        return RunGame("--seconds 0 --data-dir \"" + data.string() + "\" --screenshot \"" + shot.string() +
                       "\"");
    };
    // A fresh data folder: the title's pages are read on a guess; the record is written.
    const ProgramRun fresh = run(dir / "fresh.png");
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    const Picture reference = ReadPicture(dir / "fresh.png");
    ASSERT_NE(reference, nullptr) << IMG_GetError();
    const std::string truth = FileText(record);
    ASSERT_EQ(truth.rfind(kTop, 0), 0u) << truth;
    const std::string afterTop = truth.substr(std::strlen(kTop));          // the atlas, the size, the pages
    const std::string header = truth.substr(0, truth.find("x960\n") + 5);  // up to the screen size
    ASSERT_NE(header.size(), 4u) << "the headless screen is 540x960: " << truth;
    ASSERT_GT(truth.size(), header.size()) << "it lists pages";

    struct Case {
        const char* what;
        std::string record;  // written before the run; empty: left as the last run left it
    };
    const Case cases[] = {
        {"the record the last run wrote", ""},
        {"pages the title does not draw", header + "0 0\n0 1\n1 2\n"},
        {"pages that do not exist", header + "0 999999\n7 3\n"},
        {"no pages at all", header},
        {"another screen size", std::string(kTop) + Replaced(afterTop, "540x960", "1080x1920")},
        {"another atlas", std::string(kTop) + "/no/such/atlas\n540x960\n0 52\n"},
        {"another scene", "yamakaze first frame pages 1\n2 Menu\n" + afterTop},
        {"another format", "yamakaze first frame pages 2\n1 Logo\n" + afterTop},
        {"negative numbers", header + "-1 4\n0 -7\n"},
        {"words for numbers", header + "zero fifty-two\n"},
        {"cut short", truth.substr(0, truth.size() - 3)},
        {"not text", std::string("\x89PNG\r\n\x1a\n\0\0\0", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.record.empty()) std::ofstream(record, std::ios::binary | std::ios::trunc) << c.record;
        const fs::path shot = dir / "shot.png";
        fs::remove(shot);
        const ProgramRun again = run(shot);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(again.output.find("rror"), std::string::npos) << again.output;
        const Picture picture = ReadPicture(shot);
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(DifferentPixels(*reference, *picture), 0);
        EXPECT_EQ(FileText(record), truth) << "the record tells what the first frame drew";
    }
    fs::remove_all(dir);
}

}  // namespace
