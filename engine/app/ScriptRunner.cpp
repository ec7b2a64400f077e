/*
 * Plays a parsed Script against a World, advanced by one call of Frame per game frame. Frame calls
 * Begin once for a step and then Poll until the step is done, and goes straight on to the next
 * step in the same frame. Begin queues touches in the input system's InputScript, at screen points
 * that Resolve and ObjectPoint work out; Poll waits for conditions and carries out the screenshot
 * and save checks. Problems are not thrown: Fail stores the message and sets state_, which Frame
 * tests after Begin and Poll. Without the input or render modules, the steps that need them fail
 * with a message.
 */
#include "engine/app/ScriptRunner.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/app/SaveValues.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#ifdef YAMAKAZE_HAS_INPUT
#include "engine/input/EventSystem.h"
#include "engine/input/InputSystem.h"
#endif
#ifdef YAMAKAZE_HAS_RENDER
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#endif
#ifdef YAMAKAZE_HAS_UI
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#endif

namespace engine {

namespace {

using Kind = ScriptStep::Kind;

std::string Quoted(std::string_view s) {
    return '"' + std::string(s) + '"';
}

std::string Seconds(double s) {
    return fmt::format("{} s", s);
}

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// "an int", "a bool": a save type for a sentence.
std::string WithArticle(SaveStore::Kind kind) {
    const bool an = kind == SaveStore::Kind::Int || kind == SaveStore::Kind::IntArray;
    return std::string(an ? "an " : "a ") + savevalues::TypeName(kind);
}

// Walks up from `o` to the root. A null `o`, as from a raycast that hit nothing, gives false.
bool IsSelfOrAncestor(const Object& ancestor, const Object* o) {
    for (; o; o = o->transform.Parent() ? &o->transform.Parent()->GetObject() : nullptr) {
        if (o == &ancestor) return true;
    }
    return false;
}

// An active object by name or path as World::Find takes it, or by a path that starts with the name
// of a loaded scene ("2 Menu/Canvas Menu/Start"), which looks in that scene only.
Object* FindObject(const World& world, std::string_view path) {
    // For "2 Menu/Canvas/Start" the scene is "2 Menu" and the path inside it "Canvas/Start". If no
    // loaded scene has that name, or the object there is missing or inactive, the whole text goes
    // to World::Find below.
    if (const auto slash = path.find('/'); slash != std::string_view::npos) {
        if (const Scene* scene = world.GetScene(path.substr(0, slash));
            scene && world.IsSceneLoaded(scene->Name())) {
            Object* o = scene->FindPath(path.substr(slash + 1));
            if (o && o->ActiveInHierarchy()) return o;
        }
    }
    return world.Find(path);
}

// The kinds for which Frame enforces step.timeout. A plain wait ends by its own length, and input
// steps end when the queued touches have been played.
bool Waits(Kind kind) {
    return kind == Kind::WaitScene || kind == Kind::WaitTransition || kind == Kind::WaitActive;
}

#ifdef YAMAKAZE_HAS_INPUT
// Null when the world has no input system.
InputScript* Fingers(World& world) {
    auto* input = world.GetSystem<InputSystem>();
    return input ? &input->Script() : nullptr;
}
#endif

}  // namespace

// `progress` may be null, which turns the step lines off; otherwise the stream has to outlive the
// runner.
ScriptRunner::ScriptRunner(Script script, ScriptHooks hooks, std::ostream* progress)
    : script_(std::move(script)), hooks_(std::move(hooks)), progress_(progress) {}

// Resolve needs a step to name in its messages, so a stand-alone lookup borrows a tap. A failed
// lookup also puts this runner into the Failed state, with step number 0 in the message.
std::optional<Vec2> ScriptRunner::Locate(World& world, const ScriptPoint& p) {
    ScriptStep step;
    step.kind = Kind::Tap;
    step.at = p;
    return Resolve(world, step, p, /*reach=*/true);
}

Object* ScriptRunner::FindActive(const World& world, std::string_view path) {
    return FindObject(world, path);
}

// Once all steps are done this is the number of steps, which is also the last step's number; an
// empty script gives 0.
int ScriptRunner::StepNumber() const {
    if (index_ < script_.steps.size()) return script_.steps[index_].number;
    return static_cast<int>(script_.steps.size());
}

// Without the hook the count stays 0, which is why Begin refuses waitTransition in such a run.
std::uint64_t ScriptRunner::Transitions() const {
    return hooks_.transitionsFinished ? hooks_.transitionsFinished() : 0;
}

// Rounds to the nearest frame but gives at least one, so a move of 0 seconds still takes a frame.
// With frames of 1/60 s, 0.3 s becomes 18.
int ScriptRunner::Frames(double seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds)));
}

// Only records the failure and returns, so the caller has to leave the step itself. A second call
// would overwrite the first message.
void ScriptRunner::Fail(const ScriptStep& step, const std::string& what) {
    failure_ = "script " + script_.file + ": step " + std::to_string(step.number) + " (" +
               Quoted(step.Name()) + "): " + what;
    state_ = State::Failed;
}

// Ends a run from outside, naming the step it had reached. It does nothing once the run has passed
// or failed, so the first result stands.
void ScriptRunner::Interrupt(std::string_view why) {
    if (state_ != State::Running) return;
    failure_ =
        "script " + script_.file + ": " + std::string(why) + " at step " + std::to_string(StepNumber());
    if (index_ < script_.steps.size()) failure_ += " (" + Quoted(script_.steps[index_].Name()) + ")";
    state_ = State::Failed;
}

void ScriptRunner::Report(World& world, const ScriptStep& step) {
    if (!progress_) return;
    // Wall time counts from the first Frame call, while the game time printed beside it is the
    // world's own clock.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    *progress_ << fmt::format("step {} {}{}: ok (game {:.2f} s, wall {:.2f} s)\n", step.number, step.Name(),
                              detail_.empty() ? "" : " " + detail_, world.time.unscaledTime, wall);
    // Flushed per step so that the lines show up while the script is still running.
    progress_->flush();
}

ScriptRunner::State ScriptRunner::Frame(World& world) {
    if (state_ != State::Running) return state_;
    if (!started_) {
        started_ = true;
        wallStart_ = std::chrono::steady_clock::now();
        // Transitions that finished before the first frame of the run do not count for a
        // waitTransition.
        seenTransitions_ = Transitions();
    }
    // Goes round more than once when steps finish at once: a log followed by an expectSave takes
    // no extra frame.
    while (index_ < script_.steps.size()) {
        const ScriptStep& step = script_.steps[index_];
        // Begin must run once per step, since calling it again would queue the same touches twice.
        if (!begun_) {
            begun_ = true;
            stepStart_ = world.time.unscaledTime;
            // A transition counts for a later waitTransition from the start of the input that
            // caused it.
            if (step.IsInput()) seenTransitions_ = Transitions();
            if (!Begin(world, step)) return state_;
        }
        // Polled in the same frame as Begin, so a condition that already holds costs no time.
        if (Poll(world, step) == Progress::Pending) {
            if (state_ != State::Running) return state_;
            // The timeout is looked at after Poll, so a condition met on the very last frame still
            // passes. The 1e-9 absorbs rounding in the added-up frame times, which could otherwise
            // cost one more frame.
            if (Waits(step.kind) && world.time.unscaledTime - stepStart_ + 1e-9 >= step.timeout) {
                switch (step.kind) {
                    case Kind::WaitScene: {
                        std::vector<std::string> loaded;
                        for (const Scene* s : world.LoadedScenes()) loaded.push_back(s->Name());
                        Fail(step, "scene " + Quoted(step.scene) + " is not loaded after " +
                                       Seconds(step.timeout) +
                                       " (loaded: " + (loaded.empty() ? "none" : Names(loaded)) + ")");
                        break;
                    }
                    case Kind::WaitTransition:
                        Fail(step, "no transition finished within " + Seconds(step.timeout));
                        break;
                    // Waits lets three kinds through and two are handled above, so this is
                    // waitActive.
                    default:
                        Fail(step, Quoted(step.object) + " is not active after " + Seconds(step.timeout));
                        break;
                }
            }
            return state_;
        }
        // Poll also answers Done after a failed check. Leaving here keeps such a step from being
        // reported as ok and leaves index_ on it, so StepNumber still names it.
        if (state_ != State::Running) return state_;
        Report(world, step);
        ++index_;
        begun_ = false;
    }
    state_ = State::Passed;
    return state_;
}

// Sets up a step and returns false after a Fail. detail_ is the text that Report prints behind the
// step's name.
bool ScriptRunner::Begin(World& world, const ScriptStep& step) {
    detail_.clear();
    switch (step.kind) {
        case Kind::WaitScene:
            detail_ = step.scene;
            // A misspelt scene name fails at once instead of after the whole timeout.
            if (!world.CanLoadScene(step.scene)) {
                Fail(step, "no scene named " + Quoted(step.scene));
                return false;
            }
            return true;
        case Kind::WaitTransition:
            if (!hooks_.transitionsFinished) {
                Fail(step, "this run was given no way to see the scene loader's transitions");
                return false;
            }
            return true;
        case Kind::Wait:
            detail_ = Seconds(step.seconds);
            return true;
        case Kind::WaitActive:
            detail_ = step.object;
            return true;
        case Kind::Screenshot:
            detail_ = step.file;
            return true;
        case Kind::ExpectSave:
            detail_ = step.key;
            return true;
        case Kind::Log:
            detail_ = step.text;
            return true;
        case Kind::Tap:
        case Kind::Drag:
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
            // Input steps go on below, where they need the input module.
            break;
    }
#ifdef YAMAKAZE_HAS_INPUT
    InputScript* fingers = Fingers(world);
    if (!fingers) {
        Fail(step, "the world has no input system to touch with");
        return false;
    }
    switch (step.kind) {
        case Kind::Tap: {
            detail_ = step.at.Describe();
            const auto at = Resolve(world, step, step.at, true);
            if (!at) return false;
            fingers->Tap(InputPoint::Screen(*at));
            return true;
        }
        case Kind::Drag: {
            detail_ = step.from.Describe() + " to " + step.to.Describe();
            // The start must be a point where a touch really reaches the object, while the end is
            // simply its middle. Both are resolved before the press, so a failure leaves no finger
            // down. They are fixed at this moment: an object that moves during the drag is not
            // followed.
            const auto from = Resolve(world, step, step.from, true);
            if (!from) return false;
            const auto to = Resolve(world, step, step.to, false);
            if (!to) return false;
            const InputScript::Finger f = fingers->Press(InputPoint::Screen(*from));
            fingers->MoveTo(f, InputPoint::Screen(*to), Frames(step.seconds));
            // Frames gives at least 1, so without this test a hold of 0 would still add a frame.
            if (step.hold > 0) fingers->Hold(f, Frames(step.hold));
            fingers->Release(f);
            return true;
        }
        case Kind::Press:
        case Kind::Move: {
            const bool press = step.kind == Kind::Press;
            std::vector<std::string> names;
            std::vector<Vec2> points;
            // Checks and resolves all fingers before the second loop touches anything, so a bad
            // name or point leaves this step's other fingers as they were.
            for (const auto& [name, point] : step.fingers) {
                names.push_back(name);
                const bool down = fingers_.count(name) > 0;
                if (press && down) {
                    Fail(step, "finger " + Quoted(name) + " is already down");
                    return false;
                }
                if (!press && !down) {
                    Fail(step, "finger " + Quoted(name) + " is not down (press it first)");
                    return false;
                }
                // A press has to reach its object; a move goes to the middle, whatever lies over
                // it.
                const auto p = Resolve(world, step, point, press);
                if (!p) return false;
                points.push_back(*p);
            }
            detail_ = Names(names);
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (press)
                    fingers_[names[i]] = fingers->Press(InputPoint::Screen(points[i]));
                else
                    fingers->MoveTo(fingers_[names[i]], InputPoint::Screen(points[i]), Frames(step.seconds));
            }
            return true;
        }
        case Kind::Release:
            detail_ = Names(step.release);
            // All names are checked before the first finger is lifted, so a failing release lifts
            // none.
            for (const std::string& name : step.release) {
                if (!fingers_.count(name)) {
                    Fail(step, "finger " + Quoted(name) + " is not down");
                    return false;
                }
            }
            for (const std::string& name : step.release) {
                fingers->Release(fingers_[name]);
                // Forgotten once lifted, so a later step can press the same name again.
                fingers_.erase(name);
            }
            return true;
        default:
            return true;
    }
#else
    Fail(step, "this build has no input module");
    return false;
#endif
}

// Done means that there is nothing more to wait for, not that the step succeeded: a failed check
// calls Fail and returns Done as well.
ScriptRunner::Progress ScriptRunner::Poll(World& world, const ScriptStep& step) {
    switch (step.kind) {
        case Kind::WaitScene:
            return world.IsSceneLoaded(step.scene) ? Progress::Done : Progress::Pending;
        case Kind::WaitTransition:
            // Ends a frame after the raise was seen: by then the shown scene's controller has taken
            // the flag in its per-frame tick and opened its touches.
            if (raiseSeenAt_ == 0 && Transitions() > seenTransitions_)
                raiseSeenAt_ = world.time.frameCount + 1;
            // Seen in frame 100, raiseSeenAt_ becomes 101: frame 100 is still pending (100 <= 100)
            // and frame 101 is done. Storing the frame plus one keeps 0 free to mean "not seen",
            // even for a raise in frame 0.
            if (raiseSeenAt_ == 0 || world.time.frameCount <= raiseSeenAt_ - 1) return Progress::Pending;
            raiseSeenAt_ = 0;
            // Takes in all transitions up to now, so the next waitTransition needs a new one.
            seenTransitions_ = Transitions();
            return Progress::Done;
        case Kind::Wait:
            // A wait of 0 seconds is done in the frame it begins. The 1e-9 makes up for rounding
            // in the frame times, as for the timeouts.
            return world.time.unscaledTime - stepStart_ + 1e-9 >= step.seconds ? Progress::Done
                                                                               : Progress::Pending;
        case Kind::WaitActive:
            return FindObject(world, step.object) ? Progress::Done : Progress::Pending;
        case Kind::Log:
            return Progress::Done;
        case Kind::Screenshot: {
            if (world.time.frameCount == 0) return Progress::Pending;  // nothing drawn yet
#ifdef YAMAKAZE_HAS_RENDER
            const auto* render = world.GetSystem<RenderSystem>();
            if (!render) {
                Fail(step, "cannot save the screenshot " + step.file + ": nothing is drawn in this run");
            } else if (!render->SaveScreenshot(step.file)) {
                Fail(step, "cannot save the screenshot " + step.file);
            }
#else
            Fail(step, "cannot save the screenshot " + step.file + ": this build draws nothing");
#endif
            return Progress::Done;
        }
        case Kind::ExpectSave: {
            const auto* store = world.Service<SaveStore>();
            if (!store) {
                Fail(step, "the world has no save store");
                return Progress::Done;
            }
            const SaveStore::StoredValue stored = store->Read(step.key);
            // The type that the save data is meant to have for this key. Without a hook, or for a
            // key it does not know, the stored type is taken instead.
            const std::optional<SaveStore::Kind> table =
                hooks_.saveKind ? hooks_.saveKind(step.key) : std::nullopt;
            const std::string expected = step.equals.dump();
            if (stored.state == SaveStore::ValueState::Missing) {
                Fail(step, step.key + " is missing, expected " + expected);
                return Progress::Done;
            }
            if (stored.state != SaveStore::ValueState::Verified) {
                Fail(step, step.key + " does not verify (tampered), expected " + expected);
                return Progress::Done;
            }
            const SaveStore::Kind kind = table.value_or(stored.kind);
            // Can differ only when the hook named a type, because otherwise `kind` is the stored
            // one.
            if (stored.kind != kind) {
                Fail(step, fmt::format("{} is stored as {}, expected the save data's {} {}", step.key,
                                       WithArticle(stored.kind), savevalues::TypeName(kind), expected));
                return Progress::Done;
            }
            // A value can verify and still have a payload that does not fit its type, so the
            // layout is checked separately.
            const auto value = savevalues::Decode(kind, stored.payload);
            if (!value) {
                Fail(step, step.key + " does not have the layout of " + WithArticle(kind) + ", expected " +
                               expected);
                return Progress::Done;
            }
            std::string why;
            // The script's value is converted here and not by the parser, because the type depends
            // on the key and on what is stored.
            const auto want = savevalues::Encode(kind, step.equals, why);
            if (!want) {
                Fail(step, fmt::format("field \"equals\": {} is not a value of {}, {} ({})", expected,
                                       step.key, WithArticle(kind), why));
                return Progress::Done;
            }
            // Compared as stored (floats by their value: 0 and -0 are the same position).
            const auto wanted = savevalues::Decode(kind, *want);
            // The wanted vector has been through Encode and Decode, so it has lost the same digits
            // as a stored one and its floats can be compared exactly. The other types compare the
            // payload bytes.
            const bool same = kind == SaveStore::Kind::Vector3
                                  ? (*value)[0].get<float>() == (*wanted)[0].get<float>() &&
                                        (*value)[1].get<float>() == (*wanted)[1].get<float>() &&
                                        (*value)[2].get<float>() == (*wanted)[2].get<float>()
                                  : *want == stored.payload;
            if (!same) Fail(step, step.key + " is " + value->dump() + ", expected " + expected);
            return Progress::Done;
        }
        case Kind::Tap:
        case Kind::Drag:
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
#ifdef YAMAKAZE_HAS_INPUT
            // The pointer needs no check: Begin has already failed the step if there is no input
            // system. Waiting for idle keeps the next step from starting while touches are still
            // queued.
            return Fingers(world)->Idle() ? Progress::Done : Progress::Pending;
#else
            return Progress::Done;
#endif
    }
    return Progress::Done;
}

// Gives a point in display pixels with y counted from the bottom, or nullopt after calling Fail.
// `reach` matters for object points alone.
std::optional<Vec2> ScriptRunner::Resolve(World& world, const ScriptStep& step, const ScriptPoint& p,
                                          bool reach) {
#ifdef YAMAKAZE_HAS_RENDER
    switch (p.kind) {
        case ScriptPoint::Kind::Screen: {
            // The reference screen (origin top-left) into the letterboxed 9:16 viewport.
            const ScreenRect view = Camera::LetterboxRect(
                {static_cast<float>(world.display.width), static_cast<float>(world.display.height)});
            // Scales the point into the viewport and turns y over. If the view is 540 x 960 at 0,
            // 0, the reference point [540, 1480] gives x = 540 * 540 / 1080 = 270 and y = (1920 -
            // 1480) * 960 / 1920 = 220.
            return Vec2{view.x + p.value.x * view.width / static_cast<float>(Display::kReferenceWidth),
                        view.y + (static_cast<float>(Display::kReferenceHeight) - p.value.y) * view.height /
                                     static_cast<float>(Display::kReferenceHeight)};
        }
        case ScriptPoint::Kind::World: {
            const Camera* camera = Camera::Main(world);
            if (!camera) {
                Fail(step, "no main camera to place the world point " + p.Describe());
                return std::nullopt;
            }
            // World points are taken at z = 0. The result may lie off the screen, which is not
            // checked here.
            return camera->WorldToScreenPoint(Vec3{p.value, 0}).XY();
        }
        case ScriptPoint::Kind::Object: {
            const Object* target = FindObject(world, p.object);
            if (!target) {
                Fail(step, "no active object " + Quoted(p.object));
                return std::nullopt;
            }
            return ObjectPoint(world, step, *target, reach);
        }
    }
    return std::nullopt;
#else
    (void)world;
    (void)p;
    (void)reach;
    Fail(step, "this build draws nothing, so it has no screen points");
    return std::nullopt;
#endif
}

// Collects candidate points on the target and returns the first one where a raycast finds the
// target itself or something below it. With `reach` false it returns the middle untested.
std::optional<Vec2> ScriptRunner::ObjectPoint(World& world, const ScriptStep& step, const Object& target,
                                              bool reach) {
#if defined(YAMAKAZE_HAS_INPUT) && defined(YAMAKAZE_HAS_RENDER)
    const std::string name = Quoted(target.name);
    // Candidate screen points, the middle first: over an interface object's rectangle (drawn by its
    // canvas over the world), or around a world object's position (drawn by the main camera).
    std::vector<Vec2> candidates;
    const Canvas* canvas = nullptr;
#ifdef YAMAKAZE_HAS_UI
    for (const Object* o = &target; o;
         o = o->transform.Parent() ? &o->transform.Parent()->GetObject() : nullptr) {
        if (const auto* c = o->GetComponent<Canvas>()) canvas = c;  // the outermost one draws
    }
    if (canvas) {
        const RectPlacement placed = RectTransform::PlaceInCanvas(target);
        // Applied from right to left: placed.map takes a point of the rectangle into the canvas,
        // then CanvasToScreen takes it to the screen.
        const Affine2 toScreen = canvas->CanvasToScreen() * placed.map;
        const UiRect& r = placed.rect;
        // fx and fy are fractions of the rectangle, so 0.5, 0.5 is its middle and 0, 0 the corner
        // at r.x, r.y.
        const auto at = [&](float fx, float fy) {
            candidates.push_back(toScreen.Apply({r.x + fx * r.width, r.y + fy * r.height}));
        };
        at(0.5f, 0.5f);
        // A grid of 5 x 5 points, tried from the middle values outwards. The outermost lie a tenth
        // of the size inside the edges.
        for (float fy : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
            for (float fx : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) at(fx, fy);
    }
#endif
    // Also the path for builds without the UI module, where `canvas` stays null.
    if (!canvas) {
        const Camera* camera = Camera::Main(world);
        if (!camera) {
            Fail(step, "no main camera to find " + name + " on the screen");
            return std::nullopt;
        }
        const Vec2 centre = target.transform.Position().XY();
        const auto at = [&](Vec2 p) { candidates.push_back(camera->WorldToScreenPoint(Vec3{p, 0}).XY()); };
        at(centre);
        // Rings of 16 points, 22.5 degrees apart, at steps of 0.2 world units out to about 3; i =
        // 4 is straight above the centre. The object's size is not consulted: a ring point that
        // misses it is weeded out by the raycast below.
        for (float radius = 0.2f; radius <= 3.0f; radius += 0.2f) {
            for (int i = 0; i < 16; ++i) {
                const float a = static_cast<float>(i) * 3.14159265f / 8.0f;
                at({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
        }
    }
    // The list is not empty here, since both branches add the middle first. That point may be
    // covered or off the screen.
    if (!reach) return candidates.front();
    auto* events = world.GetSystem<EventSystem>();
    if (!events) {
        Fail(step, "the world has no event system to find where a touch reaches " + name);
        return std::nullopt;
    }
    // The far edges are outside: on a display 540 wide, x = 539.9 passes and x = 540 does not.
    const auto onScreen = [&](Vec2 p) {
        return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(world.display.width) &&
               p.y < static_cast<float>(world.display.height);
    };
    for (const Vec2 p : candidates) {
        // A hit on a child counts, so a label that lies over its button does not hide the button.
        // The middle is first in the list and wins whenever it can be touched.
        if (onScreen(p) && IsSelfOrAncestor(target, events->RaycastAt(world, p).GetObject())) return p;
    }
    // The message explains the middle point only: it is off the screen, another object takes the
    // touch there, or nothing does. The raycast is skipped when the point is off the screen.
    const Object* over =
        onScreen(candidates.front()) ? events->RaycastAt(world, candidates.front()).GetObject() : nullptr;
    Fail(step, "no point of " + name + " is reached by a touch (" +
                   (!onScreen(candidates.front()) ? std::string("it is off the screen")
                    : over                        ? "at its middle a touch reaches " + Quoted(over->name)
                                                  : std::string("nothing there takes a touch")) +
                   ")");
    return std::nullopt;
#else
    (void)world;
    (void)target;
    (void)reach;
    Fail(step, "this build has no input module to find where a touch reaches an object");
    return std::nullopt;
#endif
}

}  // namespace engine
