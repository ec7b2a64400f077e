/*
 * Checks delayed, eased alpha fades on two images, and that killing the tweens of one object
 * freezes its alpha while the other image fades on.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui_testing;

namespace {

class UiTweensTest : public UiWorld {
protected:
    UiTweensTest() { world.AddSystem<TweenSystem>(world); }
};

TEST_F(UiTweensTest, AFragmentMarkCrossFadesAfterItsDelayAndStopsWithItsObject) {
    Image& button = ImagePanel("Stage 3", Centred({200, 200}));
    Image& mark = ImagePanel("Mark", Stretched(), &button.GetObject(), {1, 1, 1, 0});
    Tweens::Fade(button, 0, 1).SetDelay(1).SetEase(Ease::InOutQuad);
    Tweens::Fade(mark, 1, 1).SetDelay(1).SetEase(Ease::InOutQuad);
    Frames(60);
    EXPECT_FLOAT_EQ(button.color.a, 1);
    // With a 1 s delay and a 1 s fade, frame 90 is halfway, where InOutQuad gives 0.5. Both fades
    // would end at frame 120, before the last checks at frame 130.
    Frames(30);
    EXPECT_NEAR(button.color.a, 0.5f, 0.05f);
    EXPECT_NEAR(mark.color.a, 0.5f, 0.05f);
    EXPECT_EQ(Tweens::Kill(world, mark.GetObject()), 1);
    Frames(40);
    EXPECT_FLOAT_EQ(button.color.a, 0);
    EXPECT_NEAR(mark.color.a, 0.5f, 0.05f);
    EXPECT_EQ(mark.color.r, 1);
}

}  // namespace
