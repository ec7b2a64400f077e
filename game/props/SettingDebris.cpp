/*
 * Gives a fragment the picture that belongs to the stage last chosen, read from the shared
 * location text in CellLib.
 */
#include "game/props/SettingDebris.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/state/CellLib.h"

namespace game {

void SettingDebris::Start() {
    const int chapter = CellLib::ChapterOf(CellLib::touchMenuButton);
    const int stage = CellLib::StageOf(CellLib::touchMenuButton);
    // Chapter 2, stage 3 gives 1 x 5 + 2 = 7, the eighth picture.
    const int index = (chapter - 1) * CellLib::kStagesPerChapter + (stage - 1);
    // The chapter and stage tests also rule out a negative index, which the upper bound alone
    // would let through.
    if (chapter < 1 || stage < 1 || index >= static_cast<int>(debrisSprite.size())) {
        engine::Log::Error("fragment \"{}\": no picture for location \"{}\" ({} pictures)",
                           GetObject().Path(), CellLib::touchMenuButton, debrisSprite.size());
        return;
    }
    if (auto* renderer = GetComponent<engine::SpriteRenderer>())
        renderer->SetSprite(debrisSprite[static_cast<std::size_t>(index)].Name());
}

}  // namespace game
