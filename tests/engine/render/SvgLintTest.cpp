/*
 * Holds the SVG linter to the subset of SVG that the art may use. Single pictures go to LintSvg as
 * text, whole folders to LintSvgFolder, and both return a list of issues that is empty when
 * nothing is wrong. The last test runs the folder lint over the real art, so a picture that leaves
 * the subset fails the test run. AllIssues turns the list into the failure message, so a failed
 * check shows what the linter found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/SvgLint.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;

namespace {

std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n" + body + "\n</svg>\n";
}

std::string AllIssues(const std::vector<SvgIssue>& issues) {
    std::string out;
    for (const auto& issue : issues) out += issue.Describe() + "\n";
    return out;
}

TEST(SvgLint, AcceptsTheSubsetAndNamesFileLineAndElementOfEverythingElse) {
    struct Case {
        const char* what;
        std::string svg;
        const char* problem;  // nullptr: no issue expected; else a part of the one issue
    };
    // Each faulty picture holds a single fault, because the loop below demands exactly one issue.
    // The last two write their own root instead of calling Svg, since there the root itself is at
    // fault or the text breaks off.
    const std::vector<Case> cases = {
        {"shapes, strokes, opacity, transforms", Svg(R"svg(<g transform="rotate(30 50 50)" opacity="0.8">
  <path d="M0 0 L10 10Z" fill="#2a2a2a" stroke="#ffffff" stroke-width="2"/>
  <rect x="1" y="1" width="5" height="5" rx="1"/><circle cx="5" cy="5" r="2"/>
  <ellipse cx="5" cy="5" rx="2" ry="1"/><line x1="0" y1="0" x2="1" y2="1" stroke="#000"/>
  <polyline points="0,0 1,1"/><polygon points="0,0 1,1 1,0" fill-opacity="0.5"/></g>)svg"),
         nullptr},
        {"gradients with % coordinates", Svg(R"svg(<defs>
  <linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#88aaff"/></linearGradient>
  <radialGradient id="glow" cx="50%" cy="50%" r="50%" xlink:href="#sky"/></defs>
  <rect width="100" height="100" fill="url(#sky)" style="fill-opacity: 0.5"/>)svg"),
         nullptr},
        {"use", Svg(R"svg(<use href="#a"/>)svg"), "<use>"},
        {"text", Svg(R"svg(<text x="0" y="10">天狗</text>)svg"), "<text>: text is not drawn"},
        {"clipPath", Svg(R"svg(<clipPath id="c"><rect width="1" height="1"/></clipPath>)svg"),
         "<clipPath#c>"},
        {"mask attribute", Svg(R"svg(<rect width="1" height="1" mask="url(#m)"/>)svg"), "mask is ignored"},
        {"filter in a style", Svg(R"svg(<rect width="1" height="1" style="filter: url(#blur)"/>)svg"),
         "filter"},
        {"image", Svg(R"svg(<image href="photo.png" width="1" height="1"/>)svg"), "<image>"},
        {"focal point", Svg(R"svg(<radialGradient id="g" cx="50%" cy="50%" r="50%" fx="30%"/>)svg"),
         "<radialGradient#g>: radial focal point fx"},
        {"rgba colour", Svg(R"svg(<rect width="1" height="1" fill="rgba(0,0,0,0.5)"/>)svg"), "rgba"},
        {"hsl colour in a style",
         Svg(R"svg(<rect width="1" height="1" style="fill:hsl(120, 50%, 50%)"/>)svg"), "hsl"},
        {"unitless gradient coordinate",
         Svg(R"svg(<linearGradient id="u" x1="0%" y1="0%" x2="1" y2="0%"/>)svg"),
         "x2=\"1\" must be a percentage"},
        {"a reference to another file", Svg(R"svg(<rect width="1" height="1" fill="url(other.svg#g)"/>)svg"),
         "refers to another file"},
        {"style sheet", Svg(R"svg(<style>rect { fill: red }</style>)svg"), "<style>"},
        {"root without a size",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)svg", "no viewBox"},
        {"not closed", R"svg(<svg viewBox="0 0 1 1"><rect width="1)svg", "not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto issues = LintSvg(c.svg, "art/test/sample.svg");
        if (!c.problem) {
            EXPECT_TRUE(issues.empty()) << AllIssues(issues);
            continue;
        }
        // Stops the test before issues[0] is read from an empty list. It also fails when one fault
        // is reported twice, for example once for a clipPath and again for the rect inside it.
        ASSERT_EQ(issues.size(), 1u) << AllIssues(issues);
        const std::string line = issues[0].Describe();
        EXPECT_TRUE(line.starts_with("art/test/sample.svg:")) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    }
}

TEST(SvgLint, FolderLintNamesOnlyTheFilesThatLeaveTheSubset) {
    render_testing::TempFolder folder;
    render_testing::WriteFile(folder.Path() / "props" / "good.svg",
                              Svg("<circle cx=\"5\" cy=\"5\" r=\"2\"/>"));
    render_testing::WriteFile(folder.Path() / "props" / "bad.svg", Svg("<rect/>\n<use href=\"#a\"/>"));
    // Holds an element that would be an issue in a picture, so the count of 1 also proves that the
    // folder lint passes over files that are not .svg.
    render_testing::WriteFile(folder.Path() / "notes.txt", "<use/>");
    const auto issues = LintSvgFolder(folder.Path());
    ASSERT_EQ(issues.size(), 1u) << AllIssues(issues);
    EXPECT_EQ(issues[0].file, (folder.Path() / "props" / "bad.svg").string());
    EXPECT_EQ(issues[0].line, 3);
    EXPECT_EQ(issues[0].element, "use");
}

TEST(SvgLint, EveryPictureUnderAssetsArtKeepsToTheSubset) {
    const std::filesystem::path art = std::filesystem::path(YAMAKAZE_ASSETS_DIR) / "art";
    // A checkout without the art folder is reported as skipped, not as passed, so it stays visible
    // that nothing was linted.
    if (!std::filesystem::is_directory(art)) GTEST_SKIP() << "no art yet under " << art;
    const auto issues = LintSvgFolder(art);
    EXPECT_TRUE(issues.empty()) << AllIssues(issues);
}

}  // namespace
