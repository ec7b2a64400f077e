// The app's platform events: which SDL events they are, the lock on a data folder, and the
// lifecycle's once-per-change hooks and sound fade.
#include "engine/app/Lifecycle.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/InstanceLock.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace {

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A repeat other than 0 marks the events a held key goes on sending, which must not count as a new
// press.
SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// For events whose type alone carries the meaning.
SDL_Event Of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Several SDL events share one meaning, so a single action of the player can yield Background
// twice, as with focus lost and then minimised. The mapping keeps both; the Lifecycle test below
// checks that the second one changes nothing.
TEST(PlatformEvents, SdlEventsMeanTheirPlatformEvent) {
    using engine::PlatformEvent;
    struct Case {
        const char* what;
        SDL_Event event;
        PlatformEvent means;
    };
    const std::vector<Case> cases = {
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), PlatformEvent::Background},
        {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), PlatformEvent::Background},
        {"phone to the background", Of(SDL_APP_WILLENTERBACKGROUND), PlatformEvent::Background},
        {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), PlatformEvent::Foreground},
        {"restored", Window(SDL_WINDOWEVENT_RESTORED), PlatformEvent::Foreground},
        {"phone back in front", Of(SDL_APP_DIDENTERFOREGROUND), PlatformEvent::Foreground},
        {"resized", Window(SDL_WINDOWEVENT_RESIZED), PlatformEvent::None},
        {"Escape", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), PlatformEvent::Back},
        {"a phone's back", Key(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), PlatformEvent::Back},
        {"Escape held down", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1), PlatformEvent::None},
        {"F11", Key(SDL_SCANCODE_F11, SDLK_F11), PlatformEvent::ToggleFullscreen},
        {"another key", Key(SDL_SCANCODE_A, SDLK_a), PlatformEvent::None},
        {"a tap", Of(SDL_FINGERDOWN), PlatformEvent::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::PlatformEventOf(c.event), c.means);
    }
}

TEST(Lifecycle, CallsTheGameOncePerChangeAndFadesTheSoundOnTheRealClock) {
    // The hooks hold a reference to this list, so it is declared before the lifecycle and outlives
    // it.
    std::vector<std::string> calls;
    engine::Lifecycle life({.toBackground = [&](engine::World&) { calls.push_back("background"); },
                            .toForeground = [&](engine::World&) { calls.push_back("foreground"); },
                            .back = [&](engine::World&) { return engine::BackAnswer::AskToQuit; }});
    engine::World world;
    life.ToForeground(world);  // already in front: nothing to do
    life.ToBackground(world);
    life.ToBackground(world);  // focus lost, then minimised
    EXPECT_EQ(calls, (std::vector<std::string>{"background"}));
    // Half of the fade takes the level from 1 to 0.5.
    life.Tick(engine::Lifecycle::kFadeSeconds / 2);
    EXPECT_NEAR(life.SoundLevel(), 0.5f, 1e-4);
    life.Tick(1);
    // Compared exactly: the fade must end on 0 itself, and later on 1, not merely near them.
    EXPECT_EQ(life.SoundLevel(), 0);
    life.ToForeground(world);
    life.Tick(1);
    EXPECT_EQ(life.SoundLevel(), 1);
    // A fade of 0 seconds takes effect in the call, without a Tick.
    life.ToBackground(world, 0);  // a phone: silent at once
    EXPECT_EQ(life.SoundLevel(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground", "background"}));
    EXPECT_EQ(life.Back(world), engine::BackAnswer::AskToQuit);
    // Without a back hook the answer is Done.
    EXPECT_EQ(engine::Lifecycle().Back(world), engine::BackAnswer::Done);
}

// The folder has to exist before a lock is taken, since a lock on a missing folder fails and does
// not create it.
class InstanceLockTest : public testing::Test {
protected:
    InstanceLockTest() : dir(fs::temp_directory_path() / ("yamakaze-lock-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~InstanceLockTest() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(InstanceLockTest, ASecondCopyIsRefusedUntilTheFirstEnds) {
    {
        const engine::InstanceLock first(dir);
        ASSERT_TRUE(first.Held()) << first.Error();
        // Both locks belong to this one process, so the lock must also refuse a second holder
        // within the same process.
        const engine::InstanceLock second(dir);
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(second.HeldElsewhere());
        EXPECT_NE(second.Error().find(dir.string()), std::string::npos) << second.Error();
        // The refusal names the holder, which here is the test's own process.
        EXPECT_NE(second.Error().find("process " + std::to_string(::getpid())), std::string::npos)
            << second.Error();
    }
    EXPECT_TRUE(engine::InstanceLock(dir).Held()) << "released with the first";
    const engine::InstanceLock nowhere(dir / "missing");
    EXPECT_FALSE(nowhere.Held());
    // Being unable to lock is told apart from another copy running: both leave Held false, but
    // only the latter sets HeldElsewhere.
    EXPECT_FALSE(nowhere.HeldElsewhere());
    EXPECT_NE(nowhere.Error().find("missing"), std::string::npos) << nowhere.Error();
}

TEST_F(InstanceLockTest, TheLockOfAKilledCopyIsTakenOver) {
    // The child reports through this pipe once it has tried to take the lock.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const engine::InstanceLock held(dir);
        const char ok = held.Held() ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        // The child must not get past this loop: it would run the rest of the test and the
        // fixture's destructor, which removes the folder the parent still uses.
        for (;;) ::pause();
    }
    char ok = 0;
    // Blocks until the child has reported. Without it the parent could try the lock first and get
    // it.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_FALSE(engine::InstanceLock(dir).Held()) << "the child holds it";
    ::kill(child, SIGKILL);
    // Waiting for the killed child makes sure it has ended, and its hold with it, before the lock
    // is tried again.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The file outlives its owner, so its presence alone must not count as a held lock.
    ASSERT_TRUE(fs::exists(dir / engine::InstanceLock::kFileName)) << "the killed copy's file stays";
    const engine::InstanceLock taken(dir);
    EXPECT_TRUE(taken.Held()) << taken.Error();
}

}  // namespace
