#pragma once
// The loader controller of "5 Loading Audio": carries out each scene-change request behind the
// fading black cover (fade out, unload, load, 1 s, fade in), then raises CellLib::animOnComplete.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace game {

inline constexpr const char* kTransitionCoverName = "Image Transitions";

class ConLoading : public engine::Component {
public:
    /// The transition cover; its first child is shown while the screen is covered.
    static inline engine::Handle<engine::Object> imageTransitions;

    static void Reflect(engine::Reflector<ConLoading>& r);

    void Awake() override;
    void Update() override;
    /// After the tweens: the cover picture takes the cover's opacity, so it fades with it.
    void LateUpdate() override;

    void SwitchTheScene() { OutAnimation(); }
    void OutAnimation();
    void OutAnimationCarryOut();
    engine::Routine UnLoadTheScene();
    engine::Routine LoadTheScene();
    void InAnimation();
    void InAnimationCarryOut();

private:
    engine::Image* Cover() const;
    engine::Image* CoverPicture() const;
    void ShowCoverPicture(bool shown) const;
};

}  // namespace game
