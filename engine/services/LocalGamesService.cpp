/*
 * Answers the game's sign-in, leaderboard and achievement calls from the world's save store and
 * draws the three screens as overlays built in code. Each Build method gets a root and panel from
 * BeginOverlay, sets shown_ only once that has worked, and hangs its widgets off the panel;
 * TakeDown comes first, because overlay_ tracks a single root. SignIn may have to wait for the
 * player, so it parks callbacks in pending_, and the panel's buttons lead through ConfirmSignIn or
 * CancelSignIn to Finish, which removes the panel and then answers them. ReportProgress records
 * whether or not anyone is signed in, while the leaderboard and achievements open only after a
 * sign-in.
 */
#include "engine/services/LocalGamesService.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/TextLanguage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// The screens' words in each language. The chapter label is prefix + number + suffix.
struct LocalGamesService::Texts {
    // CurrentTexts matches on this, and the builders pass it to their Text components, so the
    // words and their language come from one row.
    engine::Language language;
    const char* signInTitle;
    const char* signInBody;
    const char* nameLabel;
    // Stands in wherever no name is saved, and ConfirmSignIn compares the typed name with it.
    const char* defaultName;
    const char* signIn;
    const char* cancel;
    const char* leaderboardTitle;
    const char* leaderboardHeading;
    const char* leaderboardNote;
    const char* achievementsTitle;
    // With chapter 3 the English row gives "Chapter 3" and the Japanese one "第3章", which is why
    // the number needs text on both sides.
    const char* chapterPrefix;
    const char* chapterSuffix;
    const char* close;
};

namespace {

using L = LocalGamesService;

// Rows are filled by position, so a new field in Texts needs its string at the same place in every
// row. The first row is also the fallback of CurrentTexts, so the order matters.
const L::Texts kTexts[] = {
    {Language::ChineseTraditional, "登入遊戲服務", "登入後，可以看總分榜和各章成就。", "名字", "山風旅人",
     "登入", "取消", "總分榜", "收集的碎片", "只記錄這台裝置上的旅程。", "成就", "第 ", " 章", "關閉"},
    {Language::ChineseSimplified, "登录游戏服务", "登录后，可以看总分榜和各章成就。", "名字", "山风旅人",
     "登录", "取消", "总分榜", "收集的碎片", "只记录这台设备上的旅程。", "成就", "第 ", " 章", "关闭"},
    {Language::English, "Sign in", "Sign in to see the leaderboard and your chapter achievements.", "Name",
     "Wanderer", "Sign in", "Cancel", "Leaderboard", "Fragments collected",
     "Only journeys on this device are kept.", "Achievements", "Chapter ", "", "Close"},
    {Language::Japanese, "ログイン", "ログインすると、ランキングと各章の実績が見られます。", "名前",
     "山風の旅人", "ログイン", "キャンセル", "ランキング", "集めたかけら", "この端末の旅だけが記録されます。",
     "実績", "第", "章", "閉じる"},
};

constexpr Color kPaper{0.937f, 0.902f, 0.824f, 1};       // washi
constexpr Color kPaperLight{0.976f, 0.957f, 0.910f, 1};  // a field or a row on the paper
constexpr Color kInk{0.169f, 0.149f, 0.133f, 1};
// Also colours the percentages of achievements that are not complete.
constexpr Color kInkSoft{0.169f, 0.149f, 0.133f, 0.62f};  // the dimmed game behind a screen
constexpr Color kIndigo{0.247f, 0.353f, 0.478f, 1};       // the interface accent
constexpr Color kGold{0.780f, 0.604f, 0.243f, 1};         // an achievement complete
constexpr float kPanelWidth = 940;
constexpr float kOutline = 8;
// BuildSignIn derives the spacing of its two buttons from this width.
constexpr Vec2 kButtonSize{380, 140};

// The parent must already belong to a scene, because the child is created there before it is
// attached.
Object& Child(Object& parent, const char* name) {
    Object& o = parent.GetScene()->CreateObject(name);
    o.transform.SetParent(&parent.transform, false);
    return o;
}

// The size is relative to the parent's once the anchors span it: an inset of 8 gives a delta of
// -16, so the child is 16 units smaller on both axes.
RectTransform& Stretch(Object& o, float inset = 0) {
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {-2 * inset, -2 * inset};
    return rect;
}

/// A rectangle hung from its parent's top edge: `top` units below it, `x` right of its centre.
RectTransform& FromTop(Object& o, float x, float top, Vec2 size) {
    // Anchor and pivot both sit at the top centre, so the local position runs from the parent's
    // top edge to this object's own. Up is positive, hence the minus: a `top` of 190 becomes y =
    // -190.
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = size;
    o.transform.SetLocalPosition({x, -top, 0});
    return rect;
}

// Decorative pieces such as rules, rows and bars pass false for `takesTouches`, so they never
// stand between a touch and a control.
Image& Fill(Object& o, Color color, bool takesTouches = true) {
    auto& image = o.AddComponent<Image>();
    image.color = color;
    image.raycastTarget = takesTouches;
    return image;
}

Text& Words(Object& o, const std::string& words, Language language, int size, TextAnchor alignment,
            Color color = kInk, TextFace face = TextFace::Plain) {
    auto& text = o.AddComponent<Text>();
    text.text = words;
    text.language = language;
    text.fontSize = size;
    text.alignment = alignment;
    text.color = color;
    text.face = face;
    // Labels lie on top of buttons and fields, so they must let touches through to the box
    // beneath.
    text.raycastTarget = false;
    return text;
}

/// An ink-outlined box: the returned object is the outline, its child "Fill" the face.
Object& Box(Object& parent, const char* name, float x, float top, Vec2 size, Color face,
            Image** fill = nullptr) {
    Object& outline = Child(parent, name);
    FromTop(outline, x, top, size);
    Fill(outline, kInk);
    Object& inner = Child(outline, "Fill");
    // An inset of 8 * 0.6 = 4.8 units leaves that much ink showing on each side, thinner than the
    // panel's own border of 8.
    Stretch(inner, kOutline * 0.6f);
    Image& image = Fill(inner, face);
    // Callers that need to put content inside the border or use the face as a button graphic take
    // it from here; the return value is the outer object, which carries the position.
    if (fill) *fill = &image;
    return outline;
}

/// A button of `kButtonSize`: filled indigo with paper letters when `primary`, paper otherwise.
Object& MakeButton(Object& parent, const char* name, float x, float top, const char* label, Language language,
                   bool primary, std::function<void()> onClick) {
    Image* face = nullptr;
    Object& box = Box(parent, name, x, top, kButtonSize, primary ? kIndigo : kPaperLight, &face);
    auto& button = box.AddComponent<Button>();
    // The Button sits on the outline but targets the inner face, so what it does to its graphic
    // leaves the ink border alone.
    button.targetGraphic = face->Ref<Graphic>();
    button.onClick.AddListener(std::move(onClick));
    Object& words = Child(face->GetObject(), "Label");
    Stretch(words);
    Words(words, label, language, 52, TextAnchor::MiddleCenter, primary ? kPaper : kInk);
    return box;
}

std::string Percent(int value) {
    return fmt::format("{}%", value);
}

}  // namespace

LocalGamesService::LocalGamesService(World& world, SettingLookup settings)
    : world_(world), settings_(std::move(settings)) {
    if (!world_.Service<GamesService>()) world_.SetService<GamesService>(this);
}

// Clears the slot only while it points here, so a client that was installed first, or that took
// over later, stays registered.
LocalGamesService::~LocalGamesService() {
    if (world_.Service<GamesService>() == this) world_.SetService<GamesService>(nullptr);
}

// Takes a zero-based index and writes a one-based, two-digit number: index 2 gives
// "achievement_stage_03".
std::string LocalGamesService::AchievementName(int index) {
    return fmt::format("achievement_stage_{:02}", index + 1);
}

// Read afresh for each screen built, so a change of language shows from the next screen on, while
// one already open keeps its words.
const LocalGamesService::Texts& LocalGamesService::CurrentTexts() const {
    const SaveStore* store = world_.Service<SaveStore>();
    const auto language = store ? LanguageFromName(store->GetString(kLanguageKey)) : std::nullopt;
    for (const Texts& t : kTexts) {
        if (language && t.language == *language) return t;
    }
    // Reached without a save store, with a name that is no known language, and with a language
    // that has no row in the table.
    return kTexts[0];
}

int LocalGamesService::IndexOf(std::string_view id) const {
    // An unset setting also reads as "", so without this check an empty id would match the first
    // achievement whose identifier is not set.
    if (id.empty()) return -1;
    for (int i = 0; i < kAchievementCount; ++i) {
        const std::string name = AchievementName(i);
        // The achievement's own name works even when an identifier is set for it. The search stops
        // at the first hit, so if two settings held the same identifier, the lower index would
        // win.
        if (id == name) return i;
        if (settings_ && id == settings_(name)) return i;
    }
    return -1;
}

// Runs at the start of each public request and looks the settings up every time; only the log call
// keeps the message from repeating.
void LocalGamesService::SayUnsetIdentifiersOnce() const {
    std::vector<std::string> unset;
    for (int i = 0; i < kAchievementCount; ++i) {
        const std::string name = AchievementName(i);
        if (!settings_ || settings_(name).empty()) unset.push_back(name);
    }
    if (!settings_ || settings_(kLeaderboardName).empty()) unset.emplace_back(kLeaderboardName);
    if (unset.empty()) return;
    // Twelve achievements plus the leaderboard make 13, so here nothing at all is set and one
    // short message replaces a list of every name.
    if (unset.size() == kAchievementCount + 1) {
        Log::InfoOnce(
            "games service: no identifiers set (achievement_stage_01..12, {}); the local client "
            "keys achievements and the leaderboard by these names",
            kLeaderboardName);
        return;
    }
    Log::InfoOnce("games service: no identifier set for {}; the local client keys them by these names",
                  fmt::join(unset, ", "));
}

void LocalGamesService::SignIn(Done done) {
    SayUnsetIdentifiersOnce();
    // These cases are answered without a panel. Answer::Fail does not touch signedIn_, so a player
    // who is already signed in still gets true.
    if (signedIn_ || autoAnswer != Answer::Ask) {
        if (autoAnswer == Answer::Succeed) signedIn_ = true;
        if (done) done(signedIn_);
        return;
    }
    // Queued before looking at the screen, so a second request made while the panel is open shares
    // its outcome instead of building another panel. An empty callback is never queued, which lets
    // Finish call each one unchecked.
    if (done) pending_.push_back(std::move(done));
    if (Shown() == Screen::SignIn) return;
    // Another screen may be open, and BeginOverlay would overwrite its handle.
    TakeDown();
    BuildSignIn();
    // BuildSignIn leaves the screen at None when there is no active scene. Finishing with false
    // then answers the queued callbacks, which no button could ever do.
    if (Shown() != Screen::SignIn) Finish(false);  // nowhere to show the panel
}

void LocalGamesService::ShowLeaderboard() {
    SayUnsetIdentifiersOnce();
    // Returning before TakeDown leaves whatever is on screen in place, such as an open sign-in
    // panel.
    if (!signedIn_) return;
    TakeDown();
    BuildLeaderboard();
}

void LocalGamesService::ShowAchievements() {
    SayUnsetIdentifiersOnce();
    if (!signedIn_) return;
    TakeDown();
    BuildAchievements();
}

// `done` is called before this returns, also when the achievement is unknown or there is no store.
void LocalGamesService::ReportProgress(const std::string& achievementId, double percent, Done done) {
    SayUnsetIdentifiersOnce();
    const int index = IndexOf(achievementId);
    SaveStore* store = world_.Service<SaveStore>();
    bool recorded = false;
    if (index < 0) {
        Log::Info("games service: no achievement \"{}\"", achievementId);
    } else if (store) {
        std::vector<int> kept = store->GetIntArray(kProgressKey);
        // Pads a missing or short array with zeros and cuts a longer one, so that the index below
        // is in range.
        kept.resize(kAchievementCount, 0);
        // Clamped first, then rounded to the nearest whole number: 250 becomes 100 and 99.5
        // becomes 100, but 99.4 stays 99. NaN and both infinities count as 0, since clamping does
        // not remove a NaN and rounding one gives no defined value.
        const int value =
            std::isfinite(percent) ? static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0))) : 0;
        // With 60 kept, a report of 40 leaves 60 and one of 75 raises it.
        kept[static_cast<std::size_t>(index)] = std::max(kept[static_cast<std::size_t>(index)], value);
        store->SetIntArray(kProgressKey, kept);
        recorded = store->GetIntArray(kProgressKey) == kept;  // a store without its keys keeps nothing
    }
    if (done) done(recorded);
}

// The saved name, the progress and any open screen stay as they are.
void LocalGamesService::SignOut() {
    signedIn_ = false;
}

int LocalGamesService::Progress(std::string_view achievementId) const {
    const int index = IndexOf(achievementId);
    if (index < 0) return -1;
    const SaveStore* store = world_.Service<SaveStore>();
    const std::vector<int> kept = store ? store->GetIntArray(kProgressKey) : std::vector<int>{};
    // An achievement that exists but has no stored value reads as 0, which keeps it apart from the
    // -1 of an unknown id.
    return index < static_cast<int>(kept.size()) ? kept[static_cast<std::size_t>(index)] : 0;
}

int LocalGamesService::TotalScore() const {
    const SaveStore* store = world_.Service<SaveStore>();
    if (!store) return 0;
    const std::vector<int> story = store->GetIntArray(kStoryKey);
    // A stored array of 0, 1, 2, 3, 1 scores 3: each matching element counts once, whether it is 1
    // or 2.
    return static_cast<int>(
        std::count_if(story.begin(), story.end(), [](int v) { return v == 1 || v == 2; }));
}

// The handle decides first: without a live root the answer is None, whatever shown_ still holds.
LocalGamesService::Screen LocalGamesService::Shown() const {
    return overlay_ ? shown_ : Screen::None;
}

Object* LocalGamesService::Overlay() const {
    return overlay_.Get();
}

void LocalGamesService::ConfirmSignIn() {
    if (Shown() != Screen::SignIn) return;
    std::string name = nameField_ ? nameField_->text : std::string();
    // For a name of spaces only, the search finds nothing and returns npos, so this erases the
    // whole string. The next line then gets npos + 1, which wraps to 0, and erasing from 0 in an
    // empty string is allowed.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // The language's own default is not kept, so that it follows a change of language.
    if (SaveStore* store = world_.Service<SaveStore>(); store && !name.empty()) {
        // An empty field skips this and leaves an earlier name in place, whereas the default name
        // replaces it with an empty string.
        store->SetString(kPlayerNameKey, name == CurrentTexts().defaultName ? std::string() : name);
    }
    // Set before Finish, so that a callback can open the leaderboard or the achievements straight
    // away.
    signedIn_ = true;
    Finish(true);
}

void LocalGamesService::CancelSignIn() {
    if (Shown() != Screen::SignIn) return;
    Finish(false);
}

void LocalGamesService::CloseScreen() {
    // Closing the sign-in panel has to count as a cancel, because TakeDown alone would leave the
    // callbacks in pending_ without an answer.
    if (Shown() == Screen::SignIn) {
        CancelSignIn();
        return;
    }
    TakeDown();
}

void LocalGamesService::Finish(bool success) {
    // The panel goes before the callbacks run; the other way round, a screen opened by a callback
    // would be taken down again.
    TakeDown();
    // Moved into a local first, because a callback may call SignIn again, and that can add to
    // pending_ during the loop.
    std::vector<Done> waiting = std::move(pending_);
    pending_.clear();
    for (Done& done : waiting) done(success);
}

void LocalGamesService::TakeDown() {
    // Harmless when nothing is shown, and a root that no longer belongs to a world is only
    // forgotten.
    if (Object* o = overlay_.Get(); o && o->GetWorld()) {
        o->SetActive(false);  // no touch reaches a screen on its way out
        o->GetWorld()->Destroy(*o);
    }
    // All three are reset together and at once, so Shown() reports None without depending on when
    // the destroyed object really goes.
    overlay_ = {};
    nameField_ = {};
    shown_ = Screen::None;
}

Object* LocalGamesService::BeginOverlay(const char* name, float height, Object*& panel) {
    Scene* scene = world_.ActiveScene();
    // Neither `panel` nor overlay_ has been set at this point, so callers must return on nullptr
    // before they use the panel.
    if (!scene) return nullptr;
    Object& root = scene->CreateObject(name);
    // Keeps the overlay through a scene change, so an open sign-in can still be answered. It comes
    // before the children, since Child creates them in whatever scene the root is in by then.
    world_.DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().sortingOrder = kOverlayOrder;
    root.AddComponent<GraphicRaycaster>();

    Object& cover = Child(root, "Cover");  // takes every touch that misses the panel
    Stretch(cover);
    Fill(cover, kInkSoft);

    Object& frame = Child(root, "Panel");
    auto& rect = frame.AddComponent<RectTransform>();
    rect.sizeDelta = {kPanelWidth, height};
    Fill(frame, kInk);
    Object& paper = Child(frame, "Paper");
    Stretch(paper, kOutline);
    Fill(paper, kPaper);
    Object& rule = Child(paper, "Rule");  // an indigo brush line under the title
    // Titles start at 40 and are 110 high, so they end at 150, exactly where this line begins.
    FromTop(rule, 0, 150, {kPanelWidth - 160, 6});
    Fill(rule, kIndigo, false);
    // Callers get the paper inside the border, so their offsets count from its top edge; it is 16
    // units smaller than the frame both ways.
    panel = &paper;
    overlay_ = root.Ref();
    return &root;
}

void LocalGamesService::BuildSignIn() {
    const Texts& t = CurrentTexts();
    Object* panel = nullptr;
    // Leaving here keeps shown_ at None, which is how SignIn learns that no panel came up.
    if (!BeginOverlay("Games Sign In", 900, panel)) return;
    shown_ = Screen::SignIn;

    Object& title = Child(*panel, "Title");
    FromTop(title, 0, 40, {kPanelWidth - 80, 110});
    Words(title, t.signInTitle, t.language, 68, TextAnchor::MiddleCenter, kInk, TextFace::Brush);

    Object& body = Child(*panel, "Body");
    FromTop(body, 0, 190, {kPanelWidth - 140, 180});
    Words(body, t.signInBody, t.language, 44, TextAnchor::UpperCenter);

    Object& label = Child(*panel, "Name Label");
    FromTop(label, 0, 390, {kPanelWidth - 140, 60});
    Words(label, t.nameLabel, t.language, 40, TextAnchor::MiddleLeft, kIndigo);

    Image* face = nullptr;
    // The field component goes on the outer box while its text sits inside the face, 24 units in
    // from the edges.
    Object& fieldBox = Box(*panel, "Name", 0, 460, {kPanelWidth - 140, 130}, kPaperLight, &face);
    Object& shown = Child(face->GetObject(), "Text");
    Stretch(shown, 24);
    Text& fieldText = Words(shown, "", t.language, 52, TextAnchor::MiddleLeft);
    fieldText.wrap = false;
    auto& field = fieldBox.AddComponent<InputField>();
    field.characterLimit = 16;
    field.textComponent = fieldText.Ref<Text>();
    const SaveStore* store = world_.Service<SaveStore>();
    const std::string saved = store ? store->GetString(kPlayerNameKey) : std::string();
    // The default goes in as real text, not as a hint, so pressing the sign-in button at once
    // confirms a usable name.
    field.SetText(saved.empty() ? t.defaultName : saved);
    // ConfirmSignIn reads the typed name through this handle, and TakeDown clears it.
    nameField_ = field.Ref<InputField>();

    // 380 / 2 + 20 = 210 either side of the centre, which leaves a gap of 40 between the two
    // buttons.
    const float half = kButtonSize.x / 2 + 20;
    MakeButton(*panel, "Cancel", -half, 680, t.cancel, t.language, false, [this] { CancelSignIn(); });
    MakeButton(*panel, "Sign In", half, 680, t.signIn, t.language, true, [this] { ConfirmSignIn(); });
}

void LocalGamesService::BuildLeaderboard() {
    const Texts& t = CurrentTexts();
    Object* panel = nullptr;
    if (!BeginOverlay("Games Leaderboard", 900, panel)) return;
    shown_ = Screen::Leaderboard;

    Object& title = Child(*panel, "Title");
    FromTop(title, 0, 40, {kPanelWidth - 80, 110});
    Words(title, t.leaderboardTitle, t.language, 76, TextAnchor::MiddleCenter, kInk, TextFace::Brush);

    Object& heading = Child(*panel, "Heading");
    FromTop(heading, 0, 190, {kPanelWidth - 140, 60});
    Words(heading, t.leaderboardHeading, t.language, 42, TextAnchor::MiddleRight, kIndigo);

    // The one row: rank, the player's name, the score.
    Object& row = Box(*panel, "Row", 0, 270, {kPanelWidth - 100, 180}, kPaperLight);
    Object& rank = Child(row, "Rank");
    auto& rankRect = rank.AddComponent<RectTransform>();
    // Anchor and pivot share the middle of the left edge, so x is the distance from the row's left
    // side: the rank covers 30 to 150 and the name starts at 180.
    rankRect.anchorMin = rankRect.anchorMax = rankRect.pivot = {0, 0.5f};
    rankRect.sizeDelta = {120, 120};
    rank.transform.SetLocalPosition({30, 0, 0});
    Fill(rank, kIndigo, false);
    Object& rankWords = Child(rank, "Number");
    Stretch(rankWords);
    // Fixed, because the board has a single row for the local player.
    Words(rankWords, "1", Language::English, 64, TextAnchor::MiddleCenter, kPaper, TextFace::Brush);

    const SaveStore* store = world_.Service<SaveStore>();
    const std::string saved = store ? store->GetString(kPlayerNameKey) : std::string();
    Object& name = Child(row, "Player");
    auto& nameRect = name.AddComponent<RectTransform>();
    nameRect.anchorMin = nameRect.anchorMax = nameRect.pivot = {0, 0.5f};
    nameRect.sizeDelta = {440, 120};
    name.transform.SetLocalPosition({180, 0, 0});
    // The default comes from the current language's row, so an unnamed player's name changes with
    // the language.
    Words(name, saved.empty() ? t.defaultName : saved, t.language, 52, TextAnchor::MiddleLeft).wrap = false;

    Object& score = Child(row, "Score");
    auto& scoreRect = score.AddComponent<RectTransform>();
    // Hung from the right edge instead, so the negative x below moves the score inwards.
    scoreRect.anchorMin = scoreRect.anchorMax = scoreRect.pivot = {1, 0.5f};
    scoreRect.sizeDelta = {200, 140};
    score.transform.SetLocalPosition({-36, 0, 0});
    // Counted once while the screen is built; a score that changes later shows when the
    // leaderboard is next opened.
    Words(score, std::to_string(TotalScore()), Language::English, 84, TextAnchor::MiddleRight, kInk,
          TextFace::Brush);

    Object& note = Child(*panel, "Note");
    FromTop(note, 0, 480, {kPanelWidth - 140, 140});
    Words(note, t.leaderboardNote, t.language, 40, TextAnchor::MiddleCenter, kInk);

    MakeButton(*panel, "Close", 0, 680, t.close, t.language, true, [this] { CloseScreen(); });
}

void LocalGamesService::BuildAchievements() {
    const Texts& t = CurrentTexts();
    constexpr float kRowTop = 190;
    constexpr float kRowStep = 104;
    constexpr float kBarWidth = 320;
    Object* panel = nullptr;
    // 190 + 104 * 12 + 240 = 1678 units. The last 240 hold the close button, so they have to grow
    // with its offset or its height.
    if (!BeginOverlay("Games Achievements", kRowTop + kRowStep * kAchievementCount + 240, panel)) return;
    shown_ = Screen::Achievements;

    Object& title = Child(*panel, "Title");
    FromTop(title, 0, 40, {kPanelWidth - 80, 110});
    Words(title, t.achievementsTitle, t.language, 76, TextAnchor::MiddleCenter, kInk, TextFace::Brush);

    for (int i = 0; i < kAchievementCount; ++i) {
        const std::string name = AchievementName(i);
        const int percent = Progress(name);
        const float top = kRowTop + kRowStep * static_cast<float>(i);
        Object& row = Child(*panel, name.c_str());
        // Each row is 90 high in a step of 104, leaving a gap of 14 before the next.
        FromTop(row, 0, top, {kPanelWidth - 100, kRowStep - 14});
        // Odd rows have the colour of the panel itself, so only the even ones stand out as bands.
        Fill(row, i % 2 ? kPaper : kPaperLight, false);

        Object& label = Child(row, "Chapter");
        auto& labelRect = label.AddComponent<RectTransform>();
        labelRect.anchorMin = labelRect.anchorMax = labelRect.pivot = {0, 0.5f};
        labelRect.sizeDelta = {270, kRowStep - 14};
        label.transform.SetLocalPosition({30, 0, 0});
        Words(label, fmt::format("{}{}{}", t.chapterPrefix, i + 1, t.chapterSuffix), t.language, 44,
              TextAnchor::MiddleLeft)
            .wrap = false;

        Object& bar = Child(row, "Bar");
        auto& barRect = bar.AddComponent<RectTransform>();
        barRect.anchorMin = barRect.anchorMax = barRect.pivot = {0, 0.5f};
        barRect.sizeDelta = {kBarWidth, 40};
        // The label ends at 30 + 270 = 300, so the bar starts 10 units after it and runs to 630.
        bar.transform.SetLocalPosition({310, 0, 0});
        Fill(bar, kInk, false);
        Object& groove = Child(bar, "Groove");
        Stretch(groove, 5);
        Fill(groove, kPaperLight, false);
        if (percent > 0) {
            Object& filled = Child(groove, "Filled");
            auto& fillRect = filled.AddComponent<RectTransform>();
            fillRect.anchorMin = {0, 0};
            // The right anchor sets the length, with no size of its own: 40 percent puts it at
            // 0.4, which is 124 of the groove's 310 units.
            fillRect.anchorMax = {static_cast<float>(percent) / 100.0f, 1};
            fillRect.sizeDelta = {0, 0};
            Fill(filled, percent >= 100 ? kGold : kIndigo, false);
        }

        Object& value = Child(row, "Percent");
        auto& valueRect = value.AddComponent<RectTransform>();
        valueRect.anchorMin = valueRect.anchorMax = valueRect.pivot = {1, 0.5f};
        valueRect.sizeDelta = {170, kRowStep - 14};
        value.transform.SetLocalPosition({-26, 0, 0});
        Words(value, Percent(percent), Language::English, 44, TextAnchor::MiddleRight,
              percent >= 100 ? kInk : kInkSoft);
    }

    // Starts 50 units below the end of the last row step, at 1488, using the same row constants as
    // the panel height so that the two move together.
    MakeButton(*panel, "Close", 0, kRowTop + kRowStep * kAchievementCount + 50, t.close, t.language, true,
               [this] { CloseScreen(); });
}

}  // namespace engine
