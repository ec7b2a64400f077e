/*
 * Checks how story text files are read and what the game shows when one is wrong. Chapters and
 * File build JSON by joining strings, StoryFolder writes it into an assets folder of its own, and
 * LoadStoryTexts reads it back. The first test expects a LoadError for each kind of damage. The
 * later ones load scenes in which a StoryPage and a RecordTenguText fill themselves from the
 * files, and there a fault is logged and leaves texts empty instead of throwing.
 */
#include "game/story/StoryTexts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/story/RecordTenguText.h"
#include "game/story/StoryPage.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

// `first` stands for chapter 1 and is always written, followed by n - 1 valid chapters. A test can
// thus spoil one entry, which error messages then call /chapters/0.
std::string Chapters(int n, const std::string& first = R"({"title":"T","subtitle":"S","text":"X"})") {
    std::string out = "[" + first;
    for (int i = 1; i < n; ++i) out += R"(,{"title":"T","subtitle":"S","text":"X"})";
    return out + "]";
}

// The parts are joined as they are, with no checks, so that a test can break one and keep the rest
// sound. The defaults make a valid English file when twelve chapters are passed.
std::string File(const std::string& chapters, const std::string& rest = R"("tenguLines":["a","b"])",
                 const std::string& head = R"("format":1,"language":"English")") {
    return "{" + head + ",\"chapters\":" + chapters + "," + rest + "}";
}

// A folder with only what the tests below write: an assets root of its own, so that a broken story
// file can be read the way the game reads it.
class StoryFolder : public testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    StoryFolder() : root(fs::temp_directory_path() / ("story-texts-" + std::to_string(::getpid()))) {
        fs::create_directories(root / "text" / "story");
        // The folder later serves as a whole assets root for a Harness, so the project file has to
        // be there too. Overwriting allows for a folder left by an earlier run.
        fs::copy_file(fs::path(YAMAKAZE_ASSETS_DIR) / "project.json", root / "project.json",
                      fs::copy_options::overwrite_existing);
    }
    ~StoryFolder() override { fs::remove_all(root); }
    fs::path Write(const std::string& language, const std::string& text) {
        const fs::path file = game::StoryTextFile(root, language);
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before a loader opens it. Binary mode keeps every byte as given.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    fs::path root;
};

TEST_F(StoryFolder, ABrokenStoryFileIsRefusedNamingTheFileAndWhereItIsWrong) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Most messages give the place as a path into the JSON, counting from zero, so the second
    // Tengu line is /tenguLines/1. In the UTF-8 case, the byte C3 opens a two-byte character but a
    // quote follows it, so parsing fails before any field is looked at.
    const std::vector<Case> cases = {
        {"not JSON", "{\"format\": 1,", "not valid JSON"},
        {"another format", File(Chapters(12), R"("tenguLines":["a"])", R"("format":2,"language":"English")"),
         "/format"},
        {"another language's file",
         File(Chapters(12), R"("tenguLines":["a"])", R"("format":1,"language":"Japanese")"),
         "/language: is \"Japanese\", expected \"English\""},
        {"a chapter short", File(Chapters(11)), "/chapters: has 11 chapters, expected 12"},
        {"no subtitle", File(Chapters(12, R"({"title":"T","text":"X"})")),
         "/chapters/0: missing \"subtitle\""},
        {"an empty text", File(Chapters(12, R"({"title":"T","subtitle":"S","text":""})")),
         "/chapters/0/text: is empty"},
        {"a misspelt key", File(Chapters(12, R"({"title":"T","subtitle":"S","text":"X","titel":"T"})")),
         "/chapters/0/titel"},
        {"bytes that are not UTF-8",
         File(Chapters(12, "{\"title\":\"T\",\"subtitle\":\"S\",\"text\":\"\xC3\"}")), "not valid JSON"},
        {"a line that is a number", File(Chapters(12), R"("tenguLines":["a",2])"),
         "/tenguLines/1: expected a string, got a number"},
        {"no Tengu lines", File(Chapters(12), R"("tenguLines":[])"), "/tenguLines: has no lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Write("English", c.text);
        // Only a LoadError counts as a refusal; an exception of another type is not caught here
        // and fails the test.
        try {
            game::LoadStoryTexts(file, "English");
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // A file that is not there must raise the same error type as a broken one.
    fs::remove(game::StoryTextFile(root, "English"));
    EXPECT_THROW(game::LoadStoryTexts(game::StoryTextFile(root, "English"), "English"), engine::LoadError);
    // Shows that the builders' defaults load, so each refusal above comes from the one part that
    // was changed.
    const game::StoryTexts good = game::LoadStoryTexts(Write("English", File(Chapters(12))), "English");
    EXPECT_EQ(good.chapters.size(), 12u);
    EXPECT_EQ(good.tenguLines, (std::vector<std::string>{"a", "b"}));
}

// A page and a Tengu line table in a scene of their own, over the folder's story files.
engine::Object& StoryObjects(engine::Scene& s) {
    engine::Object& page = s.CreateObject("Page");
    page.AddComponent<engine::RectTransform>();
    auto& filled = page.AddComponent<game::StoryPage>();
    // These are set after AddComponent, so the page may read them only once this function has
    // finished wiring it.
    filled.language = "English";
    filled.chapter = 2;
    for (auto* field : {&filled.title, &filled.subtitle, &filled.body}) {
        engine::Object& child = s.CreateObject("Text");
        child.transform.SetParent(&page.transform);
        *field = child.AddComponent<engine::Text>().Ref<engine::Text>();
    }
    s.CreateObject("Tengu Text").AddComponent<game::RecordTenguText>();
    return page;
}

TEST_F(StoryFolder, ABrokenFileOrUnevenLinesLeaveThePageAndTheTenguLinesEmptyAndSayWhy) {
    struct Case {
        const char* what;
        const char* language;
        std::string text;
        std::string message;
        std::size_t errors;  // the page reads English; the Tengu lines read every language
    };
    const std::vector<Case> cases = {
        {"English broken", "English", File(Chapters(11)), "English.json: /chapters: has 11 chapters", 2},
        {"Japanese with one line less", "Japanese",
         File(Chapters(12), R"("tenguLines":["a"])", R"("format":1,"language":"Japanese")"),
         "Japanese has 1 Tengu lines, ChineseTraditional has 2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sound files are written for every language first, which also replaces the one the case
        // before had spoiled. Then a single file is overwritten.
        for (const char* language : game::kStoryLanguages) {
            std::string head = std::string(R"("format":1,"language":")") + language + "\"";
            Write(language, File(Chapters(12), R"("tenguLines":["a","b"])", head));
        }
        Write(c.language, c.text);
        engine::HarnessOptions options = testing_support::FreshGameRun();
        options.assets = root;
        // A new run for each case, so that no texts loaded in the one before carry over.
        engine::Harness game(options);
        game.GetWorld().RegisterScene("Story Objects", [](engine::Scene& s) { StoryObjects(s); });
        // Has to exist before the scene loads, since the errors are logged from there on.
        engine::ExpectedLogError expected(c.message);
        game.Load("Story Objects");
        game.Step();
        EXPECT_EQ(expected.Count(), c.errors);
        const auto* page = game.Get("Page").GetComponent<game::StoryPage>();
        // Two errors mark the case with the broken English file, the one the page reads. With only
        // the Japanese lines short, the page still gets its "X".
        EXPECT_EQ(page->body.Get()->GetText(), c.errors == 2 ? "" : "X");
        const auto* tengu = game.Get("Tengu Text").GetComponent<game::RecordTenguText>();
        // One bad language empties the lines of all of them, so the tables never differ in length.
        for (const char* language : game::kStoryLanguages)
            EXPECT_TRUE(tengu->Lines(language)->empty()) << language;
    }
}

TEST(RecordTenguText, EmptyTablesAreFilledFromTheStoryFilesAndSceneTablesAreKept) {
    engine::Harness game(testing_support::FreshGameRun());
    game.GetWorld().RegisterScene("Tengu Lines", [](engine::Scene& s) {
        s.CreateObject("From Files").AddComponent<game::RecordTenguText>();
        auto& own = s.CreateObject("From Scene").AddComponent<game::RecordTenguText>();
        own.text_ChineseTraditional = own.text_ChineseSimplified = own.text_English =
            own.text_Japanese = {"x"};
    });
    // No frame is run after this, so the tables must be filled by the time Load returns.
    game.Load("Tengu Lines");
    const auto* filled = game.Get("From Files").GetComponent<game::RecordTenguText>();
    for (const char* language : game::kStoryLanguages) {
        const game::StoryTexts story =
            game::LoadStoryTexts(game::StoryTextFile(YAMAKAZE_ASSETS_DIR, language), language);
        EXPECT_EQ(*filled->Lines(language), story.tenguLines) << language;
    }
    // A table that already has lines is left alone, even though the story files are there to be
    // read.
    EXPECT_EQ(game.Get("From Scene").GetComponent<game::RecordTenguText>()->text_English,
              (std::vector<std::string>{"x"}));
}

}  // namespace
