/*
 * Builds small scenes in a headless harness and checks what the visual components leave on
 * sprites, transforms and texts. Each test gets its own harness and scene from the fixture, sets a
 * component's inputs, lets time pass with Step or Advance, then reads the result. Inputs come
 * first because some components act as soon as they are added.
 */
#include <gtest/gtest.h>

#include "engine/app/Harness.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/state/CellLib.h"
#include "game/visuals/Visuals.h"

using namespace game;

namespace {

class VisualsTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        scene = &game.GetWorld().CreateScene("Test");
    }
    engine::Harness game;
    engine::Scene* scene = nullptr;
};

TEST_F(VisualsTest, FramesFollowEachOtherAndStopOrLoop) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        engine::Object& o = scene->CreateObject("Flicker");
        auto& image = o.AddComponent<engine::Image>();
        auto anim = std::make_unique<Anim2D>();
        anim->UI2DEnable = true;
        anim->frameSpeed = 0.5f;
        anim->loop = loop;
        for (const char* name : {"a", "b", "c", "d"}) anim->photoImage.emplace_back(name);
        // The animation is added fully configured: the first letter of `seen` is read before any
        // time passes, so frame 0 must already be showing. Five advances of one 0.5 s frame each
        // then give six letters.
        o.AddComponent(std::move(anim));
        std::string seen = image.sprite.Name();
        for (int i = 0; i < 5; ++i) {
            game.Advance(0.5);
            seen += image.sprite.Name();
        }
        EXPECT_EQ(seen, loop ? "abcdab" : "abcddd");
        EXPECT_EQ(game.GetWorld().Routines().Count(), loop ? 1 : 0) << "no timer left once it stops";
        // By now the image shows "d" (once) or "b" (looping), so an "a" can only come from the
        // restart.
        o.SetActive(false);
        o.SetActive(true);
        EXPECT_EQ(image.sprite.Name(), "a") << "enabling starts again from frame 0";
        game.GetWorld().DestroyImmediate(o);
    }
}

TEST_F(VisualsTest, TheFollowerStaysFourUnitsAboveItsTarget) {
    engine::Object& target = scene->CreateObject("Ball");
    engine::Object& camera = scene->CreateObject("Camera");
    camera.transform.SetPosition({0, 0, -10});
    // The target moves after this, so the step has to do the following: y becomes -2 + 4 = 2, x is
    // copied and the camera keeps its own z of -10.
    camera.AddComponent<CameraFollow>().target = target.Ref();
    target.transform.SetPosition({3, -2, 0});
    game.Step();
    EXPECT_EQ(camera.transform.Position(), (engine::Vec3{3, 2, -10}));
}

TEST_F(VisualsTest, TheTitleCardShowsTheChaptersTitleAndSubtitle) {
    // Chapters count from 1 and the arrays from 0, so chapter 12 reads entry 11. The children are
    // then found by index, so Title must be parented before Subtitle.
    CellLib::touchMenuButton = "Chapter 12 5";
    engine::Object& frame = scene->CreateObject("Frame");
    for (const char* name : {"Title", "Subtitle"}) {
        engine::Object& child = scene->CreateObject(name);
        child.transform.SetParent(&frame.transform);
        child.AddComponent<engine::Text>();
    }
    frame.AddComponent<ChangeStageTitle>();
    game.Step();
    EXPECT_EQ(frame.transform.GetChild(0)->GetObject().GetComponent<engine::Text>()->text,
              CellLib::stageTitle[11]);
    EXPECT_EQ(frame.transform.GetChild(1)->GetObject().GetComponent<engine::Text>()->text,
              CellLib::stageContent[11]);
}

TEST_F(VisualsTest, AnUprightElementTurnsWithItsParentOnlyWhenNotKeptUpright) {
    for (const bool keep : {false, true}) {
        engine::Object& parent = scene->CreateObject("Wheel");
        engine::Object& child = scene->CreateObject("Label");
        child.transform.SetParent(&parent.transform);
        parent.transform.SetLocalRotation(30);
        auto element = std::make_unique<SettingElement>();
        element->enabledAngles = keep;
        child.AddComponent(std::move(element));
        // The parent already stands at 30, so being upright here means a local angle of -30.
        // Turning the parent to 75 carries an element that is not kept upright to 75 - 30 = 45.
        EXPECT_FLOAT_EQ(child.transform.Rotation(), 0) << "upright at creation";
        parent.transform.SetLocalRotation(75);
        game.Step();
        EXPECT_FLOAT_EQ(child.transform.Rotation(), keep ? 0 : 45);
    }
}

}  // namespace
