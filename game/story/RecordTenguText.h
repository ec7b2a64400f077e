#pragma once
// The Tengu's lines in the four languages (entry i of each list is the same line), read by the
// story browser, which shows them one after another in the saved language. A scene that leaves all
// four lists empty gets the lines of the story files (assets/text/story/) at Awake.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class RecordTenguText final : public engine::Component {
public:
    std::vector<std::string> text_ChineseTraditional;
    std::vector<std::string> text_ChineseSimplified;
    std::vector<std::string> text_English;
    std::vector<std::string> text_Japanese;
    static void Reflect(engine::Reflector<RecordTenguText>& r) {
        r.Field("text_ChineseTraditional", &RecordTenguText::text_ChineseTraditional)
            .Field("text_ChineseSimplified", &RecordTenguText::text_ChineseSimplified)
            .Field("text_English", &RecordTenguText::text_English)
            .Field("text_Japanese", &RecordTenguText::text_Japanese);
    }

    /// Fills all four lists from the story files when the scene left them all empty; when a file
    /// cannot be read or the files differ in their number of lines, the error is logged and the
    /// lists stay empty (never some languages without the others).
    void Awake() override;

    /// The lines of a saved "language" value, or null for any other value.
    const std::vector<std::string>* Lines(const std::string& language) const {
        if (language == "ChineseTraditional") return &text_ChineseTraditional;
        if (language == "ChineseSimplified") return &text_ChineseSimplified;
        if (language == "English") return &text_English;
        if (language == "Japanese") return &text_Japanese;
        return nullptr;
    }
};

}  // namespace game
