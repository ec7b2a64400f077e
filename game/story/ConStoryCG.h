#pragma once
// The story reader ("3 Story CG"): the picture of the chapter chosen in the story browser with its
// text in the saved language in a scrolling view; a picture mode hides the text and the buttons.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"

namespace game {

inline constexpr const char* kStoryReaderScene = "3 Story CG";

class ConStoryCG : public engine::Component {
public:
    /// Name of the chapter card that opened the reader ("Chapter " and two digits), set by the
    /// story browser before it loads the reader; kept for the rest of the run.
    static inline std::string tmpChapterName;
};

}  // namespace game
