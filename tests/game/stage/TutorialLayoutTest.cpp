// The tutorial panels of the first two stages as the player sees them, in every language: below
// the control strip, apart from each other, from the title card and from what they point at, each
// pointing at its target, each label inside its plate and in the saved language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/StageLauncher.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/SuccessRelays.h"
#include "game/state/CellLib.h"
#include "game/visuals/Visuals.h"
#include "support/GameRun.h"

#include <nlohmann/json.hpp>

using namespace game;

namespace {

constexpr float kControlStripBottom = 8.5f;  // world y; the stage menu's controls live above

// An axis-aligned rectangle in world units with y running upwards, so maxY is the top edge.
// Plates, arrows, texts and props are all reduced to it before they are compared.
struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x
    // = 2 and one starting at x = 2 pass as apart.
    bool Overlaps(const Box& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
    // Inclusive, unlike Overlaps: a text that reaches exactly to the edge of its plate still
    // counts as inside.
    bool Inside(const Box& o) const {
        return minX >= o.minX && maxX <= o.maxX && minY >= o.minY && maxY <= o.maxY;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.minX << ", " << b.minY << " .. " << b.maxX << ", " << b.maxY << "]";
}

// Starts from the first corner and not from zeros, which would stretch the box to the world
// origin. For a turned picture the box is larger than the picture itself: a unit square turned by
// 45 degrees gets a box about 1.41 wide, so the overlap checks err on the strict side.
Box Around(const std::array<engine::Vec2, 4>& corners) {
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
        b.minX = std::min(b.minX, c.x), b.maxX = std::max(b.maxX, c.x);
        b.minY = std::min(b.minY, c.y), b.maxY = std::max(b.maxY, c.y);
    }
    return b;
}

engine::FontLibrary& Fonts() {
    // Built on first use and shared by the tests of this program, so the fonts are not set up
    // again for each language and stage.
    static engine::FontLibrary fonts;
    return fonts;
}

// Where a text mesh's lines lie in the world (laid out as the renderer lays them out).
Box TextBox(const engine::TextMesh& mesh) {
    constexpr int kPixels = 100;
    const engine::TextLayout layout = engine::LayoutText(Fonts(), mesh.text, mesh.Style(kPixels));
    // Local units per layout pixel. With an em of 0.5 local units this is 0.005, so a line laid
    // out 300 pixels wide is 1.5 units wide.
    const float unit = mesh.LocalEmSize() / kPixels;
    const float w = static_cast<float>(layout.width) * unit, h = static_cast<float>(layout.height) * unit;
    // The anchor is the object's origin, and the fractions say how far the text reaches to its
    // left and above it. With w = 4, h = 2 and both fractions 0.5, left is -2 and top is 1, so the
    // text runs to 2 on the right and -1 at the bottom.
    const float left = -w * engine::AnchorFractionX(mesh.anchor),
                top = h * engine::AnchorFractionY(mesh.anchor);
    const engine::Transform& t = mesh.GetTransform();
    // All four corners go through the transform, because a turned object would make two opposite
    // corners too small a measure.
    return Around({t.TransformPoint({left, top, 0}).XY(), t.TransformPoint({left + w, top, 0}).XY(),
                   t.TransformPoint({left + w, top - h, 0}).XY(), t.TransformPoint({left, top - h, 0}).XY()});
}

// What a player sees of an object: its picture, or its rectangle on screen seen in the world.
Box Seen(engine::Object& o) {
    // The rectangle is asked for first, so an object that has both is judged by its place on the
    // screen and not by a world picture.
    if (auto* rect = o.GetComponent<engine::RectTransform>()) {
        const engine::ScreenRect r = rect->GetScreenRect();
        const engine::Camera* camera = engine::Camera::Main(*o.GetWorld());
        const engine::Vec3 a = camera->ScreenToWorldPoint({r.x, r.y, 10});
        const engine::Vec3 b = camera->ScreenToWorldPoint({r.x + r.width, r.y + r.height, 10});
        // The two corners are sorted because the screen's y axis need not run the same way as the
        // world's; without it minY could end up above maxY.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    if (auto* sprite = o.GetComponent<engine::SpriteRenderer>()) return Around(sprite->WorldCorners());
    // A group: the union of its children's pictures.
    Box all{1e9f, 1e9f, -1e9f, -1e9f};
    // Looks at direct children only and skips hidden ones. If none has a picture the box stays
    // inside out, with its minimum at 1e9 and its maximum at -1e9, and Overlaps is then false
    // against an ordinary box.
    for (int i = 0; i < o.transform.ChildCount(); ++i) {
        engine::Object& c = o.transform.GetChild(i)->GetObject();
        if (!c.ActiveInHierarchy()) continue;
        if (auto* sprite = c.GetComponent<engine::SpriteRenderer>()) {
            const Box b = Around(sprite->WorldCorners());
            all = {std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
                   std::max(all.maxY, b.maxY)};
        }
    }
    return all;
}

// Ties the value saved under "language" to the SettingText field that must then be on the label.
// The member pointer lets CheckShown compare with the right field without a branch per language.
struct LanguageCase {
    const char* language;
    std::string SettingText::*label;
};

// Runs each test once per LanguageCase. A test calls Open first, moves the tutorial on with
// TeachingStep, lets some frames pass and then calls CheckShown for what is visible at that
// moment.
class TutorialLayout : public testing::TestWithParam<LanguageCase> {
protected:
    TutorialLayout() : game(testing_support::FreshGameRun()) {}

    void Open(const std::string& stage) {
        testing_support::RequestStage(game, stage);
        // The save store is a service of the running world, so it has to turn up before the
        // language can be written. Writing it then, before waiting for the stage, lets labels that
        // appear later start in the right language.
        ASSERT_TRUE(
            game.RunUntil([&] { return game.GetWorld().Service<engine::SaveStore>() != nullptr; }, 5));
        game.GetWorld().Service<engine::SaveStore>()->SetString("language", GetParam().language);
        ASSERT_TRUE(game.RunUntil([&] { return testing_support::StageOpened(game, stage); }, 10));
        stageName = stage;
        // Taken only once the stage has opened, because front() needs at least one controller in
        // the list.
        controller = game.GetWorld().FindObjectsOfType<ConGameScene>().front();
        // Labels shown before the language was saved take it now, as on a change of language.
        for (auto* text : game.GetWorld().FindObjectsOfType<SettingText>()) {
            text->SetEnabled(false);
            text->SetEnabled(true);
        }
    }
    // Dereferences the scene and the object found in it, so it may be called only after Open has
    // succeeded.
    engine::Object& Tutorial() { return *game.GetWorld().GetScene(stageName)->FindPath("Teaching教學物件"); }
    // The panels now shown: every object of the tutorial with a plate of its own.
    std::vector<engine::Object*> Panels() {
        std::vector<engine::Object*> out;
        std::vector<engine::Object*> todo{&Tutorial()};
        while (!todo.empty()) {
            engine::Object* o = todo.back();
            todo.pop_back();
            // A hidden object is dropped before its children are queued, so nothing below it can
            // count as a shown panel. The stack yields later siblings first; the checks compare
            // panels in pairs, so the order does not matter.
            if (!o->ActiveInHierarchy()) continue;
            if (o->transform.Find("Plate")) out.push_back(o);
            for (int i = 0; i < o->transform.ChildCount(); ++i)
                todo.push_back(&o->transform.GetChild(i)->GetObject());
        }
        return out;
    }
    // The veil and its first child are both looked at, so the card counts as showing until the
    // last of the two has faded to exactly 0. No veil found means no card.
    bool TitleCardShows() {
        engine::Object* veil = game.GetWorld().Find("Canvas Title/Stage Title");
        if (!veil) return false;
        engine::Object* frame = &veil->transform.GetChild(0)->GetObject();
        return veil->GetComponent<engine::Image>()->GetColor().a > 0 ||
               frame->GetComponent<engine::Image>()->GetColor().a > 0;
    }
    // What a panel may not cover: the stage's figures, props and fragments, the lit rings shown,
    // and the stage menu's controls.
    std::vector<std::pair<std::string, Box>> Things() {
        std::vector<std::pair<std::string, Box>> out;
        // A name that is not found is left out without a failure, since the same list serves
        // stages with different contents.
        for (const char* name : {"Stage/Tengu", "Stage/Goal", "Canvas Menu/Lever"}) {
            if (engine::Object* o = game.GetWorld().Find(name)) out.emplace_back(name, Seen(*o));
        }
        for (const char* tag : {"道具 風", "碎片"}) {
            for (engine::Object* o : game.GetWorld().FindGameObjectsWithTag(tag))
                out.emplace_back(o->name, Seen(*o));
        }
        if (engine::Transform* guide = Tutorial().transform.Find("引導線");
            guide && guide->GetObject().ActiveInHierarchy()) {
            // The rings count only while the guide line itself is active. The prefix tells them
            // from props in a failure message.
            for (int i = 0; i < guide->ChildCount(); ++i)
                out.emplace_back("ring " + guide->GetChild(i)->GetObject().name,
                                 Seen(guide->GetChild(i)->GetObject()));
        }
        return out;
    }

    // Everything the rules ask of the panels shown now.
    void CheckShown(const std::string& when) {
        // Names the stage, the step and the language in each failure below, as the same checks run
        // many times over.
        SCOPED_TRACE(stageName + ", " + when + ", " + GetParam().language);
        const auto panels = Panels();
        const auto things = Things();
        std::vector<std::pair<std::string, Box>> shown;
        for (engine::Object* panel : panels) {
            const std::string name = panel->name;
            const Box plate = Seen(panel->transform.Find("Plate")->GetObject());
            EXPECT_LT(plate.maxY, kControlStripBottom)
                << name << " reaches under the control strip " << plate;
            EXPECT_FALSE(TitleCardShows()) << name << " shows while the title card is up";

            engine::Object& label = panel->transform.Find("Label")->GetObject();
            const auto* mesh = label.GetComponent<engine::TextMesh>();
            const auto* text = label.GetComponent<SettingText>();
            EXPECT_EQ(mesh->text, text->*GetParam().label) << name << " shows the saved language";
            EXPECT_TRUE(TextBox(*mesh).Inside(plate))
                << name << ": \"" << mesh->text << "\" " << TextBox(*mesh) << " leaves its plate " << plate;
            // Catches characters the fonts cannot draw, which the comparison of strings above
            // would let through.
            EXPECT_FALSE(engine::LayoutText(Fonts(), mesh->text, mesh->Style(60)).missingGlyphs)
                << mesh->text;

            // The boxes that belong to this panel: its plate and, if it has one, its pointer. Both
            // must keep clear of the things and of the panels handled before.
            std::vector<std::pair<std::string, Box>> mine{{name, plate}};
            if (engine::Transform* p = panel->transform.Find("Pointer")) {
                auto* pointer = p->GetObject().GetComponent<TutorialPointer>();
                const Box arrow = Seen(p->GetObject());
                engine::Object* target = game.GetWorld().Find(pointer->target);
                // Has to be an ASSERT, as the target is dereferenced next; it ends the whole
                // check, so the panels after this one are not looked at.
                ASSERT_NE(target, nullptr)
                    << name << " points at \"" << pointer->target << "\", which is not shown";
                const Box aim = Seen(*target);
                EXPECT_LT(arrow.maxY, kControlStripBottom) << name << "'s pointer";
                EXPECT_FALSE(arrow.Overlaps(aim))
                    << name << "'s pointer " << arrow << " covers " << pointer->target << " " << aim;
                EXPECT_FALSE(plate.Overlaps(aim))
                    << name << " " << plate << " covers what it points at " << aim;
                // The arrow aims at its target: its tip is nearer the target's middle than its tail.
                const float a = p->Rotation() * 3.14159265f / 180;
                const engine::Vec3 c = p->Position();
                const engine::Vec2 m{(aim.minX + aim.maxX) / 2, (aim.minY + aim.maxY) / 2};
                const engine::Vec2 dir{m.x - c.x, m.y - c.y};
                const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
                // The dot product of the arrow's direction and the way to the target, divided by
                // the distance, is the cosine of the angle between them; 0.97 allows about 14
                // degrees. An arrow at rotation 90 with its target's middle 1 to the right and 5
                // up gives 5 / 5.10 = 0.98 and passes; at 2 to the right it gives 0.93 and fails.
                // Rotation 0 means pointing along +x.
                EXPECT_GT((std::cos(a) * dir.x + std::sin(a) * dir.y) / len, 0.97f)
                    << name << " does not aim at " << pointer->target;
                mine.emplace_back(name + "'s pointer", arrow);
            }
            for (const auto& [what, box] : mine) {
                for (const auto& [thing, at] : things) {
                    EXPECT_FALSE(box.Overlaps(at)) << what << " " << box << " covers " << thing << " " << at;
                }
                // Compares only with earlier panels, which covers each pair once: the second
                // against the first, the third against both.
                for (const auto& [other, at] : shown) {
                    EXPECT_FALSE(box.Overlaps(at))
                        << what << " " << box << " overlaps " << other << " " << at;
                }
            }
            // Added after the loops, so a panel's plate and its own pointer are never held against
            // each other.
            shown.insert(shown.end(), mine.begin(), mine.end());
        }
    }

    engine::Harness game;
    std::string stageName;
    // Null until Open has found the stage's controller.
    ConGameScene* controller = nullptr;
};

TEST_P(TutorialLayout, TheFirstStagesPanelsWaitForTheTitleCardAndStandApart) {
    Open("Chapter 01 1");
    // The opening, frame by frame: never a panel while the title card is up.
    for (int frame = 0; frame < 60 * 8 && Panels().empty(); ++frame) {
        // The loop runs for at most 480 frames and ends at the first one with a panel, so the card
        // is checked on the very frame the panel appears.
        game.Step();
        if (!Panels().empty()) {
            EXPECT_FALSE(TitleCardShows()) << "a panel shows through the title card";
        }
    }
    // CheckShown passes when no panel is shown at all, so the presence of one has to be asserted
    // first.
    ASSERT_FALSE(Panels().empty()) << "step S0 shows its panel once the card has gone";
    CheckShown("S0");
    for (const char* step : {"S1", "S2", "S3", "S4", "S5"}) {
        controller->TeachingStep(std::string("Chapter01 1 ") + step);
        // A few frames for the step to take effect before its panels are measured.
        game.Step(3);
        CheckShown(step);
    }
}

// The second arrangement of the guide line is the one the player is asked to play: laid into its
// rings, the winds stand where the stage's reference solution puts them (which the stage checker
// proves wins with the fragment).
TEST_P(TutorialLayout, TheSecondStagesLastRingsAreItsWinningArrangement) {
    std::ifstream in(std::string(YAMAKAZE_ASSETS_DIR) + "/stages/chapter01_2.solution.jsonc");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The last two arguments keep parse errors as exceptions and skip comments, which a .jsonc
    // file may hold.
    const auto solution = nlohmann::json::parse(text, nullptr, true, true);
    Open("Chapter 01 2");
    game.Step(3);
    controller->TeachingStep("Chapter01 2 S5");
    game.Step(3);
    engine::Transform* guide = Tutorial().transform.Find("引導線");
    // Without the count, a solution file with fewer props would pass by having less to compare.
    ASSERT_EQ(solution["props"].size(), 3u);
    for (const auto& prop : solution["props"]) {
        const std::string name = prop["name"];
        // Takes the digit before the closing bracket: a name ending in "Wind (2)" gives the ring
        // "2 (2)". This holds for single digits only.
        const std::string zone = "2 (" + name.substr(name.size() - 2, 1) + ")";
        SCOPED_TRACE(name + " in " + zone);
        const engine::Vec3 at = guide->Find(zone)->Position();
        EXPECT_NEAR(at.x, prop["position"][0].get<float>(), 0.02f);
        EXPECT_NEAR(at.y, prop["position"][1].get<float>(), 0.02f);
    }
}

TEST_P(TutorialLayout, TheSecondStagesPanelsStandApartFromTheWindsAndTheirLitRings) {
    Open("Chapter 01 2");
    game.Step(3);
    CheckShown("S0");
    controller->TeachingStep("Chapter01 2 S1");
    game.Step(3);
    CheckShown("S1");
    // The winds laid into their rings (where a release of each drag leaves them).
    engine::Transform* guide = Tutorial().transform.Find("引導線");
    // Reads the ring positions on each call, so the same steps serve for both arrangements once S5
    // has moved the rings.
    const auto lay = [&] {
        for (int k = 1; k <= 3; ++k) {
            engine::Object& wind = game.Get("道具 風 Wind (" + std::to_string(k) + ")");
            engine::Transform* zone = guide->Find("2 (" + std::to_string(k) + ")");
            const engine::Vec3 to = zone->Position();
            // Keeps the wind's own z, so that only its place in the plane changes and not its
            // depth.
            wind.transform.SetPosition({to.x, to.y, wind.transform.Position().z});
            game.Step(3);
            // Called directly in place of the end of a drag; after the third wind the next panel
            // is expected to be up.
            zone->GetObject().GetComponent<TeachingFun>()->CheckCollision(&wind);
        }
    };
    lay();
    ASSERT_TRUE(Tutorial().transform.Find("S2")->GetObject().ActiveInHierarchy()) << "all three laid";
    CheckShown("S2, the winds in their rings");
    controller->TeachingStep("Chapter01 2 S2");
    // S3 is not asked for by name here: the panels are checked 5.5 s after step S2 was started.
    game.Advance(5.5);
    CheckShown("S3");
    controller->TeachingStep("Chapter01 2 S4");
    game.Advance(2);
    CheckShown("S4");
    controller->TeachingStep("Chapter01 2 S5");
    game.Step(3);
    lay();
    ASSERT_TRUE(Tutorial().transform.Find("S5")->GetObject().ActiveInHierarchy()) << "laid again";
    CheckShown("S5, the winds in the second rings");
}

// A new language needs its saved name and its text field here. The name also becomes part of the
// test's name, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryLanguage, TutorialLayout,
    testing::Values(LanguageCase{"ChineseTraditional", &SettingText::text_ChineseTraditional},
                    LanguageCase{"ChineseSimplified", &SettingText::text_ChineseSimplified},
                    LanguageCase{"English", &SettingText::text_English},
                    LanguageCase{"Japanese", &SettingText::text_Japanese}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.language); });

}  // namespace
