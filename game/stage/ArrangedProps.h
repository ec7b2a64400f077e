#pragma once
// The prop kinds the player arranges (wind, fire, water): what the stage controller collects by
// tag at start, puts back on every reset and lowers under the ball while it rolls. A new kind of
// that sort is one row here (ConGameScene.cpp) and, if it needs more, a hook.
#include <array>
#include <vector>

#include "engine/core/Handle.h"
#include "game/stage/ConGameScene.h"

namespace game {

struct ArrangedPropKind {
    const char* tag;
    std::vector<engine::Handle<engine::Object>> ConGameScene::*list;  // where Start collects them
    int effectChild;                                                  // the effect of a used-up prop
    int indicatorChild;                       // a water's timer ring, drawn with the prop (-1: none)
    float rollingRadius;                      // trigger radius while the ball rolls
    void (*onReset)(engine::Object& prop);    // after the common reset (Init), or nullptr
    void (*onRolling)(engine::Object& prop);  // after the in-play orders (TouchTheTengu), or nullptr
};

extern const std::array<ArrangedPropKind, 3> kArrangedProps;

}  // namespace game
