/*
 * Loads one stage in a harness, lets its components start, and runs a fixed list of rules over it,
 * giving back what they find as a list of findings. LintStage gathers the objects, the controller
 * and the stage's numbers into a Stage, which the rules read and through which they report. A
 * stage that fails to load never reaches the rules: the loader's message is turned into a finding
 * instead, under the rule it breaks where that can be told. The order matters at the end, because
 * the touch-target rule resets the stage and so has to come last.
 */
#include "tools/stagecheck/Lint.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/props/DragControl.h"
#include "game/props/GetScripts.h"
#include "game/props/ListenerCollider2D.h"
#include "game/props/PropTags.h"
#include "game/props/SettingDebris.h"
#include "game/props/SettingMineIn.h"
#include "game/props/SettingMineOut.h"
#include "game/stage/BallControl.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/SuccessRelays.h"
#include "game/stage/TenguControl.h"
#include "game/state/CellLib.h"
#include "game/state/ObjectNames.h"
#include "game/state/Tutorials.h"
#include "tools/stagecheck/Areas.h"
#include "tools/stagecheck/StageCheck.h"

namespace stagecheck {

namespace fs = std::filesystem;
using engine::Json;
using engine::Object;
using engine::Vec2;

namespace {

constexpr const char* kGoalTag = "Finish";
// The trailing space is part of the prefix: CheckOnScreen takes only tags that begin with exactly
// this text.
constexpr const char* kPropTagPrefix = "道具 ";
// The screen at the 1080x1920 reference, should a stage come without a camera of its own.
constexpr float kReferenceHalfWidth = 5.625f;
// The half width above follows from this height and the reference's shape: 10 * 1080 / 1920 =
// 5.625.
constexpr float kReferenceHalfHeight = 10.0f;
// Drawn boxes and circles that merely touch do not overlap.
constexpr float kTouching = 1e-4f;

// The loaded stage as the rules see it.
struct Stage {
    std::string name;
    std::string file;
    fs::path assets;
    engine::Harness& game;
    std::vector<Object*> all;     // every object of the stage scene, shown or hidden, in hierarchy order
    std::vector<Object*> active;  // those active in the hierarchy (what tag look-ups find)
    // Null when the object found by the controller's name is absent, lies in another scene or has
    // no ConGameScene. Rules that use it test for that first.
    game::ConGameScene* controller = nullptr;
    int chapter = 0;  // 0 when the scene name is not a stage's
    int number = 0;
    // Refers to the list LintStage returns, so findings made before an exception are kept.
    std::vector<Finding>& out;

    // A null object marks a finding about the stage as a whole; its object path stays empty and
    // FormatFinding leaves it out.
    void Report(const Object* o, const char* rule, std::string message) const {
        out.push_back({file, o ? o->Path() : std::string(), rule, std::move(message)});
    }
    std::vector<Object*> Tagged(std::string_view tag) const {
        std::vector<Object*> found;
        for (Object* o : active) {
            if (o->tag == tag) found.push_back(o);
        }
        return found;
    }
    // Asks DragControl afresh on each call, over the fixed `active` list, so the answer follows
    // the state the props are in at that moment.
    std::vector<Object*> Movable() const {
        std::vector<Object*> found;
        for (Object* o : active) {
            if (game::DragControl::IsMovable(*o)) found.push_back(o);
        }
        return found;
    }
};

// Depth first, each parent before its children, which gives `all` its hierarchy order. The rules
// that report the second of several objects rely on that order to name the same one each time.
void Collect(Object& o, std::vector<Object*>& all) {
    all.push_back(&o);
    for (int i = 0; i < o.transform.ChildCount(); ++i) Collect(o.transform.GetChild(i)->GetObject(), all);
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// ---- a stage that does not load ---------------------------------------------------------------

// The object a JSON pointer of the stage file lies in ("/objects/3/children/0/tag" ->
// "Stage/Tengu"), named as the file names it; empty when the pointer names no object.
std::string ObjectAtPointer(const fs::path& file, const std::string& pointer) {
    // The file is read again as plain JSON because the stage did not load and there are no objects
    // to ask. If this fails too, the finding simply names no object.
    Json doc;
    try {
        doc = engine::ReadJsonFile(file);
    } catch (const std::exception&) {
        return {};
    }
    std::vector<std::string> tokens;
    std::string token;
    // Starts at 1 to skip the leading slash and runs one past the end, so that the last token is
    // closed like the others.
    for (std::size_t i = 1; i <= pointer.size(); ++i) {
        if (i == pointer.size() || pointer[i] == '/') {
            std::string t;
            for (std::size_t k = 0; k < token.size(); ++k) {
                // Undoes the escapes of a JSON pointer: "~1" stands for a slash and "~0" for a
                // tilde, so the token "a~1b" becomes "a/b". Splitting comes first, or an escaped
                // slash would cut the token in two.
                if (token[k] == '~' && k + 1 < token.size()) {
                    t += token[k + 1] == '1' ? '/' : '~';
                    ++k;
                } else {
                    t += token[k];
                }
            }
            tokens.push_back(t);
            token.clear();
        } else {
            token += pointer[i];
        }
    }
    std::string path;
    const Json* at = &doc;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (at->is_object() && at->contains(t)) {
            at = &(*at)[t];
        } else if (at->is_array() && !t.empty() && std::all_of(t.begin(), t.end(), ::isdigit) &&
                   std::stoul(t) < at->size()) {
            at = &(*at)[std::stoul(t)];
            // Only an index straight under "objects" or "children" is a scene object. An index
            // into some other list, such as a component's pictures, is followed but adds nothing
            // to the path.
            const bool isObject = i > 0 && (tokens[i - 1] == "objects" || tokens[i - 1] == "children");
            if (isObject && at->is_object()) {
                std::string name;
                if (at->contains("name") && (*at)["name"].is_string())
                    name = (*at)["name"].get<std::string>();
                else if (at->contains("prefab") && (*at)["prefab"].is_string())
                    name = "prefab " + (*at)["prefab"].get<std::string>();
                else
                    name = "object " + t;
                path += (path.empty() ? "" : "/") + name;
            }
        } else {
            // A token the document does not have ends the walk; the path gathered so far still
            // names the nearest enclosing object.
            break;
        }
    }
    return path;
}

// The loader's message "<file>: <pointer>: <what>" as a finding of the rule it breaks.
Finding LoadFinding(const fs::path& file, const std::string& what) {
    // This is the result for a message of another form: the rule is "loads" and the text is kept
    // whole.
    Finding f{file.string(), {}, "loads", what};
    const std::string head = file.string() + ": ";
    if (what.rfind(head, 0) == 0) {
        const std::string rest = what.substr(head.size());
        const auto colon = rest.find(": ");
        // With "f.json: /objects/3/tag: unknown tag X", `rest` begins at the slash and the first
        // ": " ends the pointer "/objects/3/tag". The file name is dropped from the message, since
        // the finding carries it separately.
        if (!rest.empty() && rest[0] == '/' && colon != std::string::npos) {
            const std::string pointer = rest.substr(0, colon);
            f.object = ObjectAtPointer(file, pointer);
            f.message = pointer + ": " + rest.substr(colon + 2);
            if (f.message.find("unknown tag") != std::string::npos)
                f.rule = "tags";
            else if (pointer.find("BindId") != std::string::npos ||
                     pointer.find("BundleId") != std::string::npos)
                f.rule = "thunder";
            else if (pointer.find("debrisSprite") != std::string::npos)
                f.rule = "fragment-picture";
        }
    }
    return f;
}

// ---- the rules ------------------------------------------------------------------------------------

// 1. "Chapter 02 3" lives in chapter02_3.json, and its controller's LevelName is "Chapter 02 3".
void CheckNames(const Stage& s) {
    static const std::regex kStageName(R"(Chapter (\d\d) (\d))");
    std::smatch m;
    // The pattern only checks the form. LintStage sets chapter and number to 0 when they lie
    // beyond the tables, so a well-formed name for a stage that cannot exist is caught by the
    // other two tests.
    if (!std::regex_match(s.name, m, kStageName) || s.chapter < 1 || s.number < 1) {
        s.Report(nullptr, "names",
                 fmt::format("the scene name {} is not a stage's (\"Chapter 01 1\" ... \"Chapter {:02} {}\")",
                             Quoted(s.name), game::CellLib::kChapters, game::CellLib::kStagesPerChapter));
    } else {
        const std::string stem = fmt::format("chapter{:02}_{}", s.chapter, s.number);
        if (fs::path(s.file).stem().string() != stem)
            s.Report(nullptr, "names", fmt::format("the scene {} belongs in {}.json", Quoted(s.name), stem));
    }
    if (s.controller && s.controller->LevelName != s.name) {
        s.Report(&s.controller->GetObject(), "names",
                 fmt::format("ConGameScene.LevelName is {}, the scene is {}", Quoted(s.controller->LevelName),
                             Quoted(s.name)));
    }
}

// 2. The objects the stage controller holds and what its rules and relays use on them.
void CheckRig(const Stage& s) {
    std::vector<Object*> scripts;
    // Searches hidden objects as well, so a second object of that name is reported even while it
    // is inactive.
    for (Object* o : s.all) {
        if (o->name == game::kGameSceneScripts) scripts.push_back(o);
    }
    if (scripts.empty()) {
        s.Report(nullptr, "rig",
                 fmt::format("no object {}: the relays find the stage controller by that name",
                             Quoted(game::kGameSceneScripts)));
    } else if (scripts.size() > 1) {
        s.Report(scripts[1], "rig",
                 fmt::format("{} objects are named {}: the relays would find only one", scripts.size(),
                             Quoted(game::kGameSceneScripts)));
    }
    if (!scripts.empty() && !scripts.front()->GetComponent<game::ConGameScene>())
        s.Report(scripts.front(), "rig", "has no ConGameScene");
    for (Object* o : s.all) {
        if (o->GetComponent<game::ConGameScene>() && o->name != game::kGameSceneScripts)
            s.Report(
                o, "rig",
                fmt::format("carries a ConGameScene but is not named {}", Quoted(game::kGameSceneScripts)));
    }
    // What follows reads the controller's fields, so it needs one; the goal check below is skipped
    // as well.
    if (!s.controller) return;

    using Has = std::function<bool(const Object&)>;
    // The argument is a typed null pointer that only tells the lambda which component T to look
    // for; it is never dereferenced. The result is a predicate that can sit in the table below
    // beside hand-written ones such as statusChild.
    const auto component = [](auto* tag) -> Has {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [](const Object& o) { return o.GetComponent<T>() != nullptr; };
    };
    struct Need {
        const char* what;
        Has has;
    };
    const Need animator{"Animator", component(static_cast<engine::Animator*>(nullptr))};
    const Need sprite{"SpriteRenderer", component(static_cast<engine::SpriteRenderer*>(nullptr))};
    const Need box{"BoxCollider2D", component(static_cast<engine::BoxCollider2D*>(nullptr))};
    const Need body{"Rigidbody2D", component(static_cast<engine::Rigidbody2D*>(nullptr))};
    // The relay that passes taps (the Tengu) and contacts (the ball) on to the controller.
    const Need relay{"GetScripts", component(static_cast<game::GetScripts*>(nullptr))};
    const Need listener{"ListenerCollider2D (the ball's contacts)",
                        component(static_cast<game::ListenerCollider2D*>(nullptr))};
    const Need statusChild{"child 0 (the status effect) with a SpriteRenderer and an Animator",
                           [](const Object& o) {
                               const engine::Transform* c = o.transform.GetChild(0);
                               return c && c->GetObject().GetComponent<engine::SpriteRenderer>() &&
                                      c->GetObject().GetComponent<engine::Animator>();
                           }};
    const struct {
        const char* field;
        // A reference to the controller's own handle, so the table is only good while the
        // controller lives, which covers this function.
        const engine::Handle<Object>& handle;
        std::vector<Need> needs;
    } fields[] = {
        {"background", s.controller->background, {animator}},
        {"tenguPlayer",
         s.controller->tenguPlayer,
         {sprite,
          box,
          animator,
          relay,
          {"TenguControl", component(static_cast<game::TenguControl*>(nullptr))}}},
        {"ballPlayer",
         s.controller->ballPlayer,
         {sprite,
          body,
          listener,
          relay,
          {"BallControl", component(static_cast<game::BallControl*>(nullptr))},
          statusChild}},
        {"reveal", s.controller->reveal, {sprite}},
        {"clound", s.controller->clound, {animator}},
        {"reinforcements",
         s.controller->reinforcements,
         {animator, {"SuccessAnimControl", component(static_cast<game::SuccessAnimControl*>(nullptr))}}},
    };
    // To demand another component of a held object, add a Need to its row. An unset handle is
    // reported on the controller and its needs are skipped, as there is no object to test.
    for (const auto& f : fields) {
        const Object* o = f.handle.Get();
        if (!o) {
            s.Report(&s.controller->GetObject(), "rig", fmt::format("ConGameScene.{} is not set", f.field));
            continue;
        }
        for (const Need& need : f.needs) {
            if (!need.has(*o))
                s.Report(o, "rig", fmt::format("ConGameScene.{} has no {}", f.field, need.what));
        }
    }
    const auto goals = s.Tagged(kGoalTag);
    if (goals.empty())
        s.Report(nullptr, "rig", fmt::format("no goal: no object tagged {}", Quoted(kGoalTag)));
    for (const Object* goal : goals) {
        // Asks for the base class, so the shape of the goal's collider does not matter, only that
        // it is a trigger.
        const auto* collider = goal->GetComponent<engine::Collider2D>();
        if (!collider || !collider->IsTrigger())
            s.Report(goal, "rig", "the goal has no trigger collider: the ball's listener never reports it");
    }
}

// 2. Tags: project.json's, and the built-in ones the code asks for: the goal's "Finish" and the
// camera's "MainCamera".
void CheckTags(const Stage& s) {
    // Starts with the built-in tags, which are accepted whether or not project.json lists them.
    std::set<std::string, std::less<>> allowed{"Untagged", kGoalTag, engine::Camera::kMainCameraTag};
    try {
        const Json project = engine::ReadJsonFile(s.assets / "project.json");
        if (project.contains("tags") && project["tags"].is_array()) {
            for (const Json& t : project["tags"]) {
                if (t.is_string()) allowed.insert(t.get<std::string>());
            }
        }
    } catch (const std::exception& e) {
        // Without the list, each tag of the project's own would be reported as unknown, so one
        // finding about the file stands in for them.
        s.Report(nullptr, "tags", e.what());
        return;
    }
    for (const Object* o : s.all) {
        if (!allowed.contains(o->tag))
            s.Report(o, "tags", fmt::format("the tag {} is not one of project.json's", Quoted(o->tag)));
    }
}

// 3. Thunder holes: numbers inside the tables, each group's out-holes numbered 0, 1, 2, ... and
// every in-hole with its group of out-holes, every group with an in-hole.
void CheckThunder(const Stage& s) {
    std::map<int, std::vector<std::pair<int, const Object*>>> groups;  // BindId -> (BundleId, hole)
    std::map<int, const Object*> inHoles;                              // BindId -> first in-hole
    std::vector<const game::SettingMineIn*> ins;
    // Only active holes count, so a group whose out-holes are all hidden is treated as having
    // none.
    for (const Object* o : s.active) {
        const auto* in = o->GetComponent<game::SettingMineIn>();
        const auto* out = o->GetComponent<game::SettingMineOut>();
        if (o->tag == game::tags::kMineIn && !in)
            s.Report(o, "thunder", "is tagged as a thunder-in hole but has no SettingMineIn");
        if (o->tag == game::tags::kMineOut && !out)
            s.Report(o, "thunder", "is tagged as a thunder-out hole but has no SettingMineOut");
        if (in && o->tag != game::tags::kMineIn)
            s.Report(o, "thunder",
                     fmt::format("has a SettingMineIn but is tagged {}: the ball never enters it",
                                 Quoted(o->tag)));
        if (out && o->tag != game::tags::kMineOut)
            s.Report(o, "thunder", fmt::format("has a SettingMineOut but is tagged {}", Quoted(o->tag)));
        // Only an in-hole with a BindId inside the table goes on to the group checks. `inHoles`
        // serves to ask whether a group has an entrance, while `ins` keeps every one, so that each
        // in-hole without a target is reported by itself.
        if (in) {
            if (in->BindId < 0 || in->BindId >= game::CellLib::kBindIds)
                s.Report(o, "thunder",
                         fmt::format("BindId {} is outside 0..{}", in->BindId, game::CellLib::kBindIds - 1));
            else
                ins.push_back(in), inHoles.emplace(in->BindId, o);
        }
        if (out) {
            bool ok = true;
            if (out->BindId < 0 || out->BindId >= game::CellLib::kBindIds) {
                s.Report(o, "thunder",
                         fmt::format("BindId {} is outside 0..{}", out->BindId, game::CellLib::kBindIds - 1));
                ok = false;
            }
            if (out->BundleId < 0 || out->BundleId >= game::CellLib::kBundleIds) {
                s.Report(o, "thunder",
                         fmt::format("BundleId {} is outside 0..{}", out->BundleId,
                                     game::CellLib::kBundleIds - 1));
                ok = false;
            }
            // An out-hole with either number out of range joins no group. If it was the only one,
            // its in-hole is reported below as well, for having nowhere to send the ball.
            if (ok) groups[out->BindId].push_back({out->BundleId, o});
        }
    }
    for (auto& [group, holes] : groups) {
        // Sorting brings equal numbers side by side for the test below. Being stable, it keeps
        // hierarchy order among them, so the later hole is the one reported as sharing.
        std::stable_sort(holes.begin(), holes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> numbers;
        for (const auto& [number, hole] : holes) numbers.push_back(std::to_string(number));
        // `expected` is the next number without a gap. For 0, 1, 1, 3 it goes to 1 and 2, the
        // second 1 is reported as shared and leaves it at 2, then 3 is reported because 2 is
        // missing, and it moves on to 4. Each gap is thus reported once, by its first missing
        // number.
        int expected = 0;
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const auto& [number, hole] = holes[i];
            if (i > 0 && number == holes[i - 1].first) {
                s.Report(hole, "thunder",
                         fmt::format("shares BundleId {} of group {} with \"{}\": one of them is never used",
                                     number, group, holes[i - 1].second->Path()));
                continue;
            }
            if (number != expected) {
                s.Report(
                    hole, "thunder",
                    fmt::format(
                        "group {} numbers its out-holes {}: BundleId {} is missing (the in-hole may pick "
                        "it and send the ball nowhere)",
                        group, fmt::join(numbers, ", "), expected));
            }
            expected = number + 1;
        }
        // Reported once for the group, on its lowest-numbered hole. A group is only created by
        // adding a hole, so front() always exists.
        if (!inHoles.contains(group)) {
            s.Report(holes.front().second, "thunder",
                     fmt::format("the out-holes of group {} have no thunder-in hole with BindId {}", group,
                                 group));
        }
    }
    for (const game::SettingMineIn* in : ins) {
        if (!groups.contains(in->BindId)) {
            s.Report(
                &in->GetObject(), "thunder",
                fmt::format("BindId {}: no thunder-out hole of that group to send the ball to", in->BindId));
        }
    }
}

// 4. As many fragments as the stage's count.
void CheckFragmentCount(const Stage& s) {
    // A name that is not a stage's has no entry in the table; CheckNames has already reported it.
    if (s.chapter < 1 || s.number < 1) return;
    // Chapter and number count from 1 and the table from 0, so "Chapter 02 3" reads
    // debrisQuantity[1][2].
    const int expected = game::CellLib::debrisQuantity[static_cast<std::size_t>(s.chapter - 1)]
                                                      [static_cast<std::size_t>(s.number - 1)];
    // Tagged looks at active objects only, so a hidden fragment does not count as placed.
    const auto placed = s.Tagged(game::tags::kDebris).size();
    if (static_cast<int>(placed) != expected) {
        s.Report(nullptr, "fragment-count",
                 fmt::format("{} fragment{} (tag {}), the stage's count is {}", placed,
                             placed == 1 ? "" : "s", Quoted(game::tags::kDebris), expected));
    }
}

// 5. Each fragment's picture for this stage is one the game has.
void CheckFragmentPicture(const Stage& s) {
    if (s.chapter < 1 || s.number < 1) return;
    // The pictures form one flat list, chapter after chapter: "Chapter 01 1" has index 0 and
    // "Chapter 02 3" has kStagesPerChapter + 2.
    const std::size_t index =
        static_cast<std::size_t>((s.chapter - 1) * game::CellLib::kStagesPerChapter + (s.number - 1));
    engine::SpriteLibrary* library = s.game.GetWorld().Service<engine::SpriteLibrary>();
    // Falls back on the library the asset readers use when the world has none. With neither, the
    // names cannot be looked up and only the tests before that one apply.
    if (!library) library = s.game.Assets().ReaderServices().Get<engine::SpriteLibrary>();
    for (const Object* fragment : s.Tagged(game::tags::kDebris)) {
        const auto* debris = fragment->GetComponent<game::SettingDebris>();
        if (!debris) {
            s.Report(fragment, "fragment-picture", "has no SettingDebris");
        } else if (index >= debris->debrisSprite.size()) {
            s.Report(
                fragment, "fragment-picture",
                fmt::format("SettingDebris.debrisSprite has {} pictures, none at index {} for this stage",
                            debris->debrisSprite.size(), index));
        } else if (const engine::Sprite& picture = debris->debrisSprite[index]; !picture.IsSet()) {
            s.Report(fragment, "fragment-picture",
                     fmt::format("SettingDebris.debrisSprite[{}] names no picture", index));
        } else if (library && !library->Has(picture.Name())) {
            s.Report(fragment, "fragment-picture",
                     fmt::format("SettingDebris.debrisSprite[{}] is {}, which the sprite index does not have",
                                 index, Quoted(picture.Name())));
        }
    }
}

// 6. The tutorial object exactly where a tutorial has panels, and a hint's panel "S1".
void CheckTutorial(const Stage& s) {
    const game::StageTutorial* tutorial = game::TutorialOf(s.name);
    // A stage without a tutorial and one whose tutorial is FlagOnly are treated alike: neither may
    // have the object.
    const bool wanted = tutorial && tutorial->kind != game::StageTutorial::Kind::FlagOnly;
    std::vector<const Object*> found;
    for (const Object* o : s.all) {
        if (o->name == game::kTeachingObjectName) found.push_back(o);
    }
    if (wanted && found.empty()) {
        s.Report(nullptr, "tutorial",
                 fmt::format("the stage's tutorial has panels but there is no object {}",
                             Quoted(game::kTeachingObjectName)));
    }
    // Returns here for any stage without panels, so `tutorial` is known not to be null in the code
    // that follows.
    if (!wanted) {
        for (const Object* o : found) s.Report(o, "tutorial", "the stage has no tutorial with panels");
        return;
    }
    if (found.size() > 1)
        s.Report(found[1], "tutorial",
                 fmt::format("{} tutorial objects: the steps find only one", found.size()));
    if (!found.empty() && tutorial->kind == game::StageTutorial::Kind::Hint) {
        const engine::Transform* panel = found.front()->transform.Find("S1");
        // The parent test insists on a direct child, so an "S1" deeper in the hint does not pass.
        if (!panel || panel->Parent() != &found.front()->transform)
            s.Report(found.front(), "tutorial", "the hint has no child \"S1\"");
    }
}

// 7. What the player must see lies wholly on screen.
void CheckOnScreen(const Stage& s) {
    // LintStage adds a camera to a stage without one, so the reference rectangle only applies when
    // that prefab could not be loaded either.
    const engine::Camera* camera = engine::Camera::Main(s.game.GetWorld());
    const Area view = camera ? ViewArea(*camera)
                             : Area{"the screen",
                                    {-kReferenceHalfWidth, -kReferenceHalfHeight},
                                    {kReferenceHalfWidth, kReferenceHalfHeight}};
    std::vector<const Object*> shown;
    for (const Object* o : s.active) {
        // rfind with position 0 can only match at the start, which makes it a test for the prefix.
        if (o->tag.rfind(kPropTagPrefix, 0) == 0 || o->tag == kGoalTag || o->tag == game::tags::kDebris)
            shown.push_back(o);
    }
    if (s.controller && s.controller->tenguPlayer.Get()) shown.push_back(s.controller->tenguPlayer.Get());
    for (const Object* o : shown) {
        // An object with nothing drawn gives an empty box at its position, so it passes as long as
        // that point is on screen.
        const Area a = ShownArea(*o, o->name);
        if (!a.Inside(view)) {
            s.Report(
                o, "on-screen",
                fmt::format("drawn over x {:.2f}..{:.2f}, y {:.2f}..{:.2f}: not wholly inside the screen (x "
                            "{:.3f}..{:.3f}, y {:.0f}..{:.0f})",
                            a.lo.x, a.hi.x, a.lo.y, a.hi.y, view.lo.x, view.hi.x, view.lo.y, view.hi.y));
        }
    }
}

// The touch area of a prop: its own collider at world scale, as a circle or a box.
struct Touch {
    // Tells which of the fields below hold the shape: `radius` for a circle, `box` otherwise.
    // `centre` and `across` are set for both.
    bool circle = false;
    Vec2 centre;
    float radius = 0;  // circle
    Area box;          // box collider: upright box of its size
    float across = 0;  // the narrowest width
};

// Empty when the object has neither collider; a circle wins when it has both. The absolute scale
// keeps sizes positive on mirrored objects.
std::optional<Touch> TouchOf(const Object& o) {
    const engine::Vec3 scale = o.transform.LossyScale();
    const Vec2 at = o.transform.Position().XY();
    if (const auto* c = o.GetComponent<engine::CircleCollider2D>()) {
        Touch t;
        t.circle = true;
        t.centre = at + Vec2{c->Offset().x * std::abs(scale.x), c->Offset().y * std::abs(scale.y)};
        // A circle stays a circle under uneven scale and takes the larger factor: radius 0.5 at
        // scale (2, -3) becomes 1.5, so `across` is 3.
        t.radius = c->Radius() * std::max(std::abs(scale.x), std::abs(scale.y));
        t.across = 2 * t.radius;
        return t;
    }
    if (const auto* b = o.GetComponent<engine::BoxCollider2D>()) {
        Touch t;
        const Vec2 size{b->Size().x * std::abs(scale.x), b->Size().y * std::abs(scale.y)};
        t.centre = at + Vec2{b->Offset().x * std::abs(scale.x), b->Offset().y * std::abs(scale.y)};
        t.box = {o.name, t.centre - size * 0.5f, t.centre + size * 0.5f};
        // The narrow side decides for a finger: a box of 2 by 1 at scale (0.5, 2) is 1 by 2 in the
        // world, so `across` is 1.
        t.across = std::min(size.x, size.y);
        return t;
    }
    return std::nullopt;
}

// 8. A finger takes every movable prop: its collider and its picture at least kMinTouchTarget
// across, as the stage starts and after a reset (which gives winds, fire and water a smaller
// trigger).
void CheckTouchTargets(const Stage& s) {
    struct Size {
        float collider = 0;
        float drawn = 0;
    };
    std::map<const Object*, Size> smallest;
    // Runs before and after the reset and keeps the smaller value of each measure separately. A
    // collider of 1.4 that shrinks to 0.9 under a picture that stays 1.2 ends as {0.9, 1.2}. A
    // missing collider counts as 0 here and gets its own message below.
    const auto measure = [&] {
        for (const Object* o : s.Movable()) {
            const auto touch = TouchOf(*o);
            const Area drawn = DrawnArea(*o, o->name);
            const Size now{touch ? touch->across : 0, std::min(drawn.Width(), drawn.Height())};
            auto [it, fresh] = smallest.emplace(o, now);
            if (!fresh)
                it->second = {std::min(it->second.collider, now.collider),
                              std::min(it->second.drawn, now.drawn)};
        }
    };
    measure();
    if (s.controller) {
        // Puts the stage through the controller's own reset, which changes the objects themselves;
        // nothing puts them back afterwards.
        s.controller->Init();
        measure();
    }
    for (const Object* o : s.Movable()) {
        // Nothing has changed since the last measure, so Movable gives the same props and each
        // already has its entry. A prop missing from the map would get a new one of size 0 and be
        // reported as too small.
        const Size size = smallest[o];
        if (!TouchOf(*o))
            s.Report(o, "touch-target", "has no collider: a finger cannot take it");
        else if (size.collider < kMinTouchTarget)
            s.Report(o, "touch-target",
                     fmt::format("its collider is {:.2f} world units across (at least {:.1f})", size.collider,
                                 kMinTouchTarget));
        if (size.drawn < kMinTouchTarget)
            s.Report(o, "touch-target",
                     fmt::format("it is drawn {:.2f} world units across (at least {:.1f})", size.drawn,
                                 kMinTouchTarget));
    }
}

// 9. Movable props apart at the start: two touch circles, or else two drawn boxes, do not overlap.
void CheckPropOverlap(const Stage& s) {
    const auto props = s.Movable();
    for (std::size_t i = 0; i < props.size(); ++i) {
        // Starting after i compares each pair once, so an overlap is reported on the earlier prop
        // only.
        for (std::size_t k = i + 1; k < props.size(); ++k) {
            const Object& a = *props[i];
            const Object& b = *props[k];
            const auto ta = TouchOf(a);
            const auto tb = TouchOf(b);
            if (ta && tb && ta->circle && tb->circle) {
                const float apart = (ta->centre - tb->centre).Length();
                // Two circles of radius 0.6 that stand 1.2 apart only touch and pass; at 1.1 apart
                // they are reported, because 1.1001 is less than 1.2.
                if (apart + kTouching < ta->radius + tb->radius) {
                    s.Report(
                        &a, "prop-overlap",
                        fmt::format(
                            "its touch circle overlaps that of \"{}\" ({:.2f} apart, radii {:.2f} + {:.2f})",
                            b.Path(), apart, ta->radius, tb->radius));
                }
                // Circles settle the pair, so the pictures are not compared: boxes drawn round two
                // circles can overlap at the corners while the circles are apart.
                continue;
            }
            Area da = DrawnArea(a, a.name);
            Area db = DrawnArea(b, b.name);
            // Draws in each box by kTouching on all sides, so two pictures that overlap by no more
            // than 0.0002 still pass as touching.
            for (Area* d : {&da, &db})
                d->lo += Vec2{kTouching, kTouching}, d->hi -= Vec2{kTouching, kTouching};
            if (da.Overlaps(db))
                s.Report(&a, "prop-overlap", fmt::format("its picture overlaps that of \"{}\"", b.Path()));
        }
    }
}

// 10. A reference solution beside the stage that moves only the stage's movable props.
void CheckSolution(const Stage& s) {
    const fs::path file = SolutionFile(s.assets, s.name);
    if (file.empty() || !fs::exists(file)) {
        s.Report(nullptr, "solution", fmt::format("no solution file {}", file.string()));
        return;
    }
    Solution solution;
    try {
        solution = ReadSolution(file);
    } catch (const std::exception& e) {
        s.Report(nullptr, "solution", e.what());
        return;
    }
    // Only reported, not a reason to stop: the placements are still checked against this stage.
    if (solution.stage != s.name) {
        s.Report(nullptr, "solution",
                 fmt::format("{} is for the stage {}, not {}", file.string(), Quoted(solution.stage),
                             Quoted(s.name)));
    }
    std::set<std::string> seen;
    for (const PropPlacement& p : solution.props) {
        // The insert fails for a name already seen, so a prop placed twice is reported for that
        // and its other checks run only once.
        if (!seen.insert(p.name).second) {
            s.Report(nullptr, "solution", fmt::format("{} places {} twice", file.string(), Quoted(p.name)));
            continue;
        }
        std::vector<const Object*> named;
        // Placements go by bare name and not by path, so the name has to belong to exactly one
        // active object before it makes sense to ask whether that object is movable.
        for (const Object* o : s.active) {
            if (o->name == p.name) named.push_back(o);
        }
        if (named.empty())
            s.Report(
                nullptr, "solution",
                fmt::format("{} places {}: the stage has no such object", file.string(), Quoted(p.name)));
        else if (named.size() > 1)
            s.Report(named.front(), "solution",
                     fmt::format("{} places it, but {} objects have that name", file.string(), named.size()));
        else if (!game::DragControl::IsMovable(*named.front()))
            s.Report(named.front(), "solution",
                     fmt::format("{} places it, but it is not movable", file.string()));
    }
}

// The rules do not stop one another, so one mistake may show up under several of them. A new rule
// that needs the stage as it starts has to be called before CheckTouchTargets.
void LintLoaded(Stage& s) {
    CheckNames(s);
    CheckRig(s);
    CheckTags(s);
    CheckThunder(s);
    CheckFragmentCount(s);
    CheckFragmentPicture(s);
    CheckTutorial(s);
    CheckOnScreen(s);
    CheckPropOverlap(s);
    CheckSolution(s);
    CheckTouchTargets(s);  // last: it resets the stage
}

}  // namespace

// Errors become findings and are not thrown on: an unknown name goes under "names", a loader's
// message through LoadFinding, and other exceptions from the harness or the rules under "loads",
// beside whatever was found before.
std::vector<Finding> LintStage(const std::string& stage, const fs::path& assets) {
    std::vector<Finding> out;
    game::RegisterGameTypes();
    game::ResetForFreshRun();
    std::string file = stage;
    try {
        engine::HarnessOptions h;
        h.assets = assets;
        h.audioFolders = {YAMAKAZE_GENERATED_AUDIO_DIR};
        h.failOnError = false;  // the rules say what is wrong, one finding each
        engine::Harness game(h);
        const fs::path path = game.Assets().ScenePath(stage);
        if (path.empty()) {
            out.push_back({stage, {}, "names", "no stage scene named " + Quoted(stage)});
            return out;
        }
        // From here on the outer catch names the stage's file; before this it only has the name
        // that was asked for.
        file = path.string();
        engine::Scene* scene = nullptr;
        try {
            scene = &game.Load(stage);
        } catch (const std::exception& e) {
            out.push_back(LoadFinding(path, e.what()));
            game::ResetForFreshRun();
            return out;
        }
        engine::World& world = game.GetWorld();
        // The stage's own objects, before the camera below and what components make at start.
        std::vector<Object*> all;
        for (const auto& root : scene->Roots()) Collect(*root, all);
        if (!engine::Camera::Main(world)) {
            // The prefab may not load either; then CheckOnScreen uses its reference rectangle.
            if (const Object* camera = engine::Resources::Load(world, kCameraPrefab))
                world.Instantiate(*camera);
        }
        game.Step(2);  // Start of every component

        // Filled by position, so a field added to Stage or moved there has to be matched here.
        // `game` and `out` are references and have to outlive `s`.
        Stage s{stage,
                file,
                assets,
                game,
                std::move(all),
                {},
                nullptr,
                game::CellLib::ChapterOf(stage),
                game::CellLib::StageOf(stage),
                out};
        // Both are cleared together, and the rules that index the tables leave when either is
        // below 1, so a number beyond a table is never used as an index.
        if (s.chapter > game::CellLib::kChapters || s.number > game::CellLib::kStagesPerChapter)
            s.chapter = s.number = 0;
        // Taken after the two steps, so an object that a component showed or hid at start counts
        // as it stands now, while `all` holds only what the file brought.
        for (Object* o : s.all) {
            if (o->ActiveInHierarchy()) s.active.push_back(o);
        }
        // The look-up covers the whole world, so the scene is compared to turn down an object of
        // the same name from elsewhere.
        if (Object* scripts = world.Find(game::kGameSceneScripts); scripts && scripts->GetScene() == scene)
            s.controller = scripts->GetComponent<game::ConGameScene>();
        LintLoaded(s);
    } catch (const std::exception& e) {
        out.push_back({file, {}, "loads", e.what()});
    }
    // The harness ended with the try block, so this reset runs once the stage's world is gone and
    // leaves nothing of this run for the next stage.
    game::ResetForFreshRun();
    return out;
}

// One line per finding, with the rule last, as in: chapter02_3.json: "Stage/Tengu": has no
// ConGameScene [rig].
std::string FormatFinding(const Finding& f) {
    if (f.object.empty()) return fmt::format("{}: {} [{}]", f.file, f.message, f.rule);
    return fmt::format("{}: \"{}\": {} [{}]", f.file, f.object, f.message, f.rule);
}

std::string FindingJson(const Finding& f) {
    const Json j = {{"file", f.file}, {"object", f.object}, {"rule", f.rule}, {"message", f.message}};
    // The indent of -1 keeps the object on one line. The replace handler puts a substitute
    // character for bytes that are not valid UTF-8, where the default would throw and lose the
    // finding.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace stagecheck
