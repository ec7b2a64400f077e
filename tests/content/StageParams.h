#pragma once
// Tests with one instance per stage under assets/stages, named after the stage ("Chapter_02_3"),
// so that ctest runs the stages side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/stagecheck/StageCheck.h"

namespace stagetests {

inline std::string StageTestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

inline auto EveryStageScene() {
    return ::testing::ValuesIn(stagecheck::StageScenes(YAMAKAZE_ASSETS_DIR));
}

}  // namespace stagetests
