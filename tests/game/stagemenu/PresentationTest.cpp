// What the player sees of the stage menu around a real stage: the pause leaves the screen covered,
// the transition cover shows its picture and fades.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/Harness.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/flow/ConLoading.h"
#include "game/flow/StageLauncher.h"
#include "game/stage/ConGameScene.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"
#include "support/GameRun.h"

using namespace game;

namespace {

// Runs the whole game from a fresh start, so the loader, the cover, the camera and the menu work
// together as in play.
class StagePresentation : public testing::Test {
protected:
    StagePresentation() : game(testing_support::FreshGameRun()) {}
    // Starts the stage as the level select does; returns once the request is made (cover fading).
    void Request(const std::string& stage) { testing_support::RequestStage(game, stage); }
    void Open(const std::string& stage) {
        Request(stage);
        ASSERT_TRUE(game.RunUntil([&] { return testing_support::StageOpened(game, stage); }, 10));
    }
    // Taps the middle of the control through the input system and does not call its handler, so a
    // control that is covered or closed to input would not react.
    void TapControl(const std::string& path) {
        const engine::ScreenRect r = game.Get(path).GetComponent<engine::RectTransform>()->GetScreenRect();
        game.GetWorld().GetSystem<engine::InputSystem>()->Script().Tap(
            engine::InputPoint::Screen(r.Center()));
    }
    // How far (world units) the view reaches beyond the backdrop on its worst side; <= 0 when covered.
    float BareEdge() {
        const auto corners =
            game.Get("Stage/Background").GetComponent<engine::SpriteRenderer>()->WorldCorners();
        // The backdrop may be turned or scaled, so its extent is taken over all four corners.
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const auto& c : corners) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        const engine::Camera* camera = engine::Camera::Main(game.GetWorld());
        const engine::Vec3 at = camera->GetObject().transform.Position();
        const engine::Vec2 half = camera->HalfExtents();
        // Each entry is how far one edge of the view lies outside the backdrop. With a backdrop
        // from x = -6 to 6 and a view half 5.4 wide, a camera at 0 gives -0.6 on both sides; moved
        // to 1 it gives 0.4 on the right, a bare strip.
        return std::max(
            {minX - (at.x - half.x), (at.x + half.x) - maxX, minY - (at.y - half.y), (at.y + half.y) - maxY});
    }

    engine::Harness game;
};

TEST_F(StagePresentation, TheBackdropCoversTheWholeViewThroughPauseAndResume) {
    Open("Chapter 01 3");
    game.Advance(2);
    float worst = BareEdge();
    TapControl("Canvas Menu/Lever/Rod A");
    for (int i = 0; i < 90; ++i) {
        game.Step();
        // Sampled on every frame, as a gap could open only while the view is moving and be closed
        // again at the end.
        worst = std::max(worst, BareEdge());
    }
    // Proves that the tap really paused the game; otherwise the frames above would have measured
    // an untouched view.
    ASSERT_EQ(game.GetWorld().time.timeScale, 0) << "paused";
    TapControl("Canvas Menu/Lever/Rod C");
    for (int i = 0; i < 90; ++i) {
        game.Step();
        worst = std::max(worst, BareEdge());
    }
    ASSERT_EQ(game.GetWorld().time.timeScale, 1) << "playing again";
    EXPECT_LE(worst, 0) << "a band of the view is left without backdrop";
}

TEST_F(StagePresentation, TheCoverShowsItsPictureAndTheWholeCoverFadesInAndOut) {
    Request("Chapter 01 3");
    // The cover object exists only once the request is being carried out, so it is waited for
    // before its images are read.
    ASSERT_TRUE(game.RunUntil([] { return ConLoading::imageTransitions.Get() != nullptr; }, 1));
    engine::Object* cover = ConLoading::imageTransitions.Get();
    ASSERT_NE(cover, nullptr);
    engine::Object& picture = cover->transform.GetChild(0)->GetObject();
    auto* pictureImage = picture.GetComponent<engine::Image>();
    EXPECT_EQ(pictureImage->sprite.Name(), "封面");
    const auto* coverImage = cover->GetComponent<engine::Image>();

    // Sample the whole change: the picture is opaque only when the cover is, and both fade.
    float rising = 0, mostOpaque = 0;
    bool sawPartial = false;
    // Samples at most 240 frames and stops when the transition reports its end. The flag is
    // ignored for the first eleven frames, so one that is already true at the start cannot cut the
    // sampling short.
    for (int i = 0; i < 240 && !(CellLib::animOnComplete && i > 10); ++i) {
        game.Step();
        const float a = coverImage->GetColor().a;
        if (picture.ActiveInHierarchy()) {
            EXPECT_FLOAT_EQ(pictureImage->GetColor().a, a) << "the picture fades with the cover";
            const engine::ScreenRect r = picture.GetComponent<engine::RectTransform>()->GetScreenRect();
            // One pixel of slack for rounding against a screen of 1080 by 1920.
            EXPECT_GE(r.width, 1080 - 1) << "the picture fills the screen";
            EXPECT_GE(r.height, 1920 - 1);
            mostOpaque = std::max(mostOpaque, pictureImage->GetColor().a);
            // A picture that jumped from clear to opaque would never be seen between these bounds,
            // and sawPartial would stay false.
            if (pictureImage->GetColor().a > 0.05f && pictureImage->GetColor().a < 0.95f) sawPartial = true;
        }
        rising = std::max(rising, a);
    }
    EXPECT_FLOAT_EQ(mostOpaque, 1) << "the screen is wholly covered by the picture while scenes change";
    EXPECT_TRUE(sawPartial) << "the picture comes in with the fade, not at once";
    EXPECT_FLOAT_EQ(rising, 1);
    // Read after the loop, so it is the cover's state at the end of the transition.
    EXPECT_EQ(coverImage->GetColor().a, 0) << "transparent again once the new scene is shown";
}

}  // namespace
