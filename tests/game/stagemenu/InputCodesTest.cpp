/*
 * Checks that an input code survives being wrapped into a message and parsed out again, that near
 * misses are refused, and that each digit of a code opens one layer of an input mask. The layer
 * numbers are held against the project file, so a layer renumbered on one side only fails here.
 */
#include "game/stagemenu/InputCodes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/assets/AssetDatabase.h"

using namespace game;

namespace {

TEST(InputCodes, TheMessageCarriesAFourCharacterCodeAndNothingElseReadsAsOne) {
    EXPECT_EQ(ControlRaycasterMessage(input::kSetUp), "ControlRaycaster(1011)");
    for (const char* code : {input::kClosed, input::kMenuOnly, input::kMenuAndProps, input::kSetUp,
                             input::kRolling, input::kAll, "1x11"}) {
        // "1x11" comes back unchanged too: parsing looks at the length of the code, not at its
        // characters.
        EXPECT_EQ(ParseControlRaycaster(ControlRaycasterMessage(code)), std::optional<std::string>(code));
    }
    for (const char* other : {"", "Success", "Stop", "ControlRaycaster(", "ControlRaycaster()",
                              "ControlRaycaster(111)", "ControlRaycaster(11111)", "ControlRaycaster(1111",
                              "ControlRaycaster(1111))", "ControlRaycaster(11))", "controlRaycaster(1111)",
                              "XControlRaycaster(1111)", "CCCCCCCCCCCCCCCCCCCCCC"}) {
        EXPECT_EQ(ParseControlRaycaster(other), std::nullopt) << other;
    }
}

TEST(InputCodes, EachDigitOpensTheLayerOfThatNameInTheProjectFile) {
    const engine::AssetDatabase db(YAMAKAZE_ASSETS_DIR);
    int all = 0;
    for (const InputLayer& layer : kInputLayers) {
        EXPECT_EQ(db.LayerNamed(layer.name), layer.layer) << layer.name;
        all |= 1 << layer.layer;
    }
    // The union of the layer bits must equal the full code's mask, so no layer is left out or
    // added.
    EXPECT_EQ(InputMaskOf(input::kAll), all);
    EXPECT_EQ(InputMaskOf(input::kClosed), 0);
    EXPECT_EQ(InputMaskOf("1"), InputLayerBit(0)) << "missing digits are off";
    EXPECT_EQ(InputMaskOf("00011"), InputLayerBit(3)) << "a fifth digit opens nothing";
}

}  // namespace
