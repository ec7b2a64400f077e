#pragma once
// The game's shared state: one holder of static fields that every scene reads and writes (the
// scene-change request, the transition flag, the current location, per-attempt counters, the
// thunder-hole tables and the fixed tables of chapter titles and fragment counts).
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class CellLib {
public:
    CellLib() = delete;

    static constexpr int kChapters = 12;
    static constexpr int kStagesPerChapter = 5;
    static constexpr int kBindIds = 11;
    static constexpr int kBundleIds = 6;

    /// The current location: a stage ("Chapter 03 2"), a chapter backdrop ("Chapter 03") or a front scene.
    static inline std::string touchMenuButton;
    static inline float gradientSecPara = 0.3f;
    static inline engine::Color gradientInColor{0, 0, 0, 0};
    static inline engine::Color gradientOutColor{0, 0, 0, 1};

    // The pending scene change; "" = no scene.
    static inline bool switchScene = false;
    static inline std::string loadSceneName_A;
    static inline std::string loadSceneName_B;
    static inline std::string unLoadSceneName_A;
    static inline std::string unLoadSceneName_B;
    /// Raised when the first scene starts and at the end of every transition.
    static inline bool animOnComplete = false;
    /// How many times animOnComplete has been raised in this process (never reset), so that an
    /// observer sees a raise even when a controller takes the flag in the same frame.
    static inline std::uint64_t animRaisedCount = 0;
    static void RaiseAnimOnComplete() {
        animOnComplete = true;
        ++animRaisedCount;
    }

    static inline engine::Handle<engine::Object> tmpProps;
    static inline engine::Handle<engine::Object> tmpPropsCollider;
    static inline int tmpGetDebrisQuantity = 0;
    /// Thunder-out holes of the current stage by [BindId][BundleId], and their starting angles.
    static inline std::array<std::array<engine::Handle<engine::Object>, kBundleIds>, kBindIds> mineOutProps{};
    static inline std::array<std::array<float, kBundleIds>, kBindIds> mineOutInitRotationZ{};
    static inline int propsMoveNumber = 0;

    /// Fragments placed in each stage, [chapter - 1][stage - 1].
    static inline const std::array<std::array<int, kStagesPerChapter>, kChapters> debrisQuantity = {{
        {1, 1, 1, 1, 1},
        {1, 1, 1, 1, 1},
        {1, 1, 1, 1, 2},
        {1, 1, 1, 1, 2},
        {1, 2, 2, 2, 2},
        {1, 2, 2, 2, 2},
        {2, 2, 2, 1, 2},
        {2, 2, 2, 2, 2},
        {1, 2, 2, 2, 2},
        {1, 1, 2, 2, 2},
        {1, 2, 2, 2, 2},
        {2, 2, 2, 2, 2},
    }};
    /// The version label shown on the title and written to the save data.
    static constexpr const char* kFirstVersion = "Version 1.1.5 tw";
    static inline std::string version = kFirstVersion;
    static const std::array<std::string, kChapters> stageTitle;
    static const std::array<std::string, kChapters> stageContent;

    /// Chapter (characters 8-9) and stage (character 11) of a location such as "Chapter 03 2";
    /// 0 when the text is too short or not a number there.
    static int ChapterOf(const std::string& location);
    static int StageOf(const std::string& location);
    /// Stage number n = (chapter - 1) x 5 + stage, 1..60 (0 when not a stage).
    static int StageNumber(const std::string& location);
};

}  // namespace game
