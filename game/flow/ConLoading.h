#pragma once
// The loader controller of "5 Loading Audio": carries out each scene-change request behind the
// fading black cover (fade out, unload, load, 1 s, fade in), then raises CellLib::animOnComplete.
// One transition runs at a time: a request made while one runs waits and is carried out after it.
#include <string>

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

    /// True from the fade-out until the fade-in has completed.
    bool Busy() const { return busy_; }

private:
    engine::Image* Cover() const;
    engine::Image* CoverPicture() const;
    void ShowCoverPicture(bool shown) const;

    bool busy_ = false;
    // The request being carried out, taken when its fade-out starts: a later request writes the
    // shared fields but never changes what this transition unloads or loads.
    std::string loadA_, loadB_, unloadA_, unloadB_;
};

}  // namespace game
