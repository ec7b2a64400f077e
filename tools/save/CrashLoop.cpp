/*
 * Starts a child process that writes save data frame by frame, kills it after a random delay and
 * checks that the store still holds what the child had confirmed. RunCrashLoop draws the delay,
 * RunChild forks and listens on a pipe, Child plays the frames, and Parse turns the reported text
 * into expected values. The check rests on the order announce, commit, confirm: a confirmed frame
 * must be found, while one merely announced may be found whole or not at all. What the store holds
 * after one round is the baseline of the next, since the rounds share one data folder.
 */
#include "tools/save/CrashLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/app/EngineSetup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "game/state/CellFun.h"
#include "game/state/SaveKeys.h"
#include "tools/save/GameKeys.h"
#include "tools/save/SaveValues.h"
#include "tools/save/StoreAccess.h"

namespace savetool {

namespace fs = std::filesystem;
using engine::SaveStore;
using nlohmann::json;

namespace {

// Holds the encoded bytes rather than the decoded value, so equality covers the kind and the whole
// payload. Two payloads that decode to the same value but differ in a byte count as different.
struct Record {
    Kind kind = Kind::String;
    std::string payload;
    bool operator==(const Record&) const = default;
};
using State = std::map<std::string, Record>;

// Keys and payloads travel as hex because a report line is split at white space: "ab" becomes
// 6162. Empty input becomes "-", since an empty field would vanish in the split and shift the
// fields after it.
std::string Hex(std::string_view bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2 + 1);
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out.empty() ? "-" : out;
}

// Accepts what Hex produces: "4b" gives 4 * 16 + 11 = 75, the letter K. An odd length or a
// character outside 0-9 and a-f, capitals included, gives nullopt, which Parse reports as an
// unreadable line.
std::optional<std::string> Unhex(std::string_view hex) {
    if (hex == "-") return std::string();
    if (hex.size() % 2) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Used for failure messages. A payload that does not decode is shown as hex in parentheses, so the
// message still tells what was found.
std::string Describe(const std::optional<Record>& r) {
    if (!r) return "missing";
    auto value = Decode(r->kind, r->payload);
    return std::string(TypeName(r->kind)) + " " + (value ? value->dump() : "(" + Hex(r->payload) + ")");
}

// ---- the child ---------------------------------------------------------------------------------

// Reports to the parent through the pipe; a line is one write() so a kill never leaves half of one
// in the middle of the stream (at most the very last line is cut, and the parent drops it).
class Reporter {
public:
    explicit Reporter(int fd) : fd_(fd) {}
    void Line(const std::string& line) {
        const std::string text = line + "\n";
        std::size_t done = 0;
        // write() may take only part of the text, so the loop goes on from where it stopped. An
        // interrupted call took nothing and is repeated.
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                ::_exit(4);  // the parent is gone
            }
            done += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
};

// The value is kept as JSON because it is used twice: Encode makes the reported payload from it,
// and Store passes it to the typed setter.
struct Change {
    std::string key;
    Kind kind;
    json value;
};

constexpr float kFrameSeconds = 1.0f / 60.0f;

constexpr const char* kLanguages[] = {"ChineseTraditional", "ChineseSimplified", "English", "Japanese"};

// The next write of progress, as the game makes it: a stage cleared in order, a fragment collected
// or its unlocking shown, a setting changed, a slider position kept, a tutorial mark cleared.
Change NextChange(SaveStore& store, std::mt19937_64& rng) {
    // Gives 0 to n - 1. All choices come from the one generator, so adding or removing a draw
    // changes each later change of the round.
    auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    switch (pick(7)) {
        case 0: {
            const int cleared = store.GetInt(game::save::kSaveStage);
            // Counts up from what the store holds now and starts again at 0 after 60, so a long
            // round keeps producing new values.
            return {game::save::kSaveStage, Kind::Int, cleared < 60 ? cleared + 1 : 0};
        }
        case 1: {
            auto story = store.GetIntArray(game::save::kSaveStory);
            // A missing or short array is brought to full length first, so the picked index is in
            // range.
            story.resize(game::save::kStoryLength, 0);
            int& entry = story[static_cast<std::size_t>(pick(game::save::kStoryLength))];
            // One entry moves through 0, 2, 1 and back to 0, so the array written differs from the
            // array read.
            entry = entry == 0 ? 2 : entry == 2 ? 1 : 0;
            return {game::save::kSaveStory, Kind::IntArray, story};
        }
        case 2: {
            const auto story = store.GetIntArray(game::save::kSaveStory);
            const bool off = game::save::CollectedFragments(story) >= game::save::kFragmentsForNoAds;
            // The condition groups as (off || pick(2)): with enough fragments the result is
            // "false" without a draw, otherwise it is even odds. The switch is stored as a string,
            // not as a Bool.
            return {game::save::kAdsSwitch, Kind::String, off || pick(2) ? "false" : "true"};
        }
        case 3:
            return {game::save::kLanguage, Kind::String, kLanguages[pick(4)]};
        case 4: {
            const char* key = pick(2) ? game::save::kMusic : game::save::kSoundEffect;
            return {key, Kind::Bool, !store.GetBool(key)};
        }
        case 5:
            if (pick(2))
                return {game::save::kMenuTargetPos, Kind::Vector3, json::array({-1000 * pick(13), 0, 0})};
            // The range is 0 down to -0.25 * 399 = -99.75. Quarter steps are exact in a float, so
            // the narrowing in Store does not change the number that was reported.
            return {game::save::kMenuStoryTargetPos, Kind::Vector3, json::array({-0.25 * pick(400), 0, 15})};
        default: {
            constexpr int flags = static_cast<int>(std::size(game::save::kTrueByDefault));
            // The extra index, equal to flags, stands for the one key that is not in the
            // kTrueByDefault table. Each of these marks is set to true one time in four.
            const int i = pick(flags + 1);
            return {i == flags ? game::save::kTeachingGame13 : game::save::kTrueByDefault[i], Kind::Bool,
                    pick(4) == 0};
        }
    }
}

// Writes through the typed setters, while the report carries the payload from Encode. Both must
// yield the same bytes for a kind, or the parent sees a mismatch. A kind that NextChange starts to
// use needs a case here too, otherwise it would be reported but not written.
void Store(SaveStore& store, const Change& c) {
    switch (c.kind) {
        case Kind::Int:
            store.SetInt(c.key, c.value.get<int>());
            break;
        case Kind::Bool:
            store.SetBool(c.key, c.value.get<bool>());
            break;
        case Kind::String:
            store.SetString(c.key, c.value.get<std::string>());
            break;
        case Kind::IntArray:
            store.SetIntArray(c.key, c.value.get<std::vector<int>>());
            break;
        case Kind::Vector3:
            store.SetVector3(c.key,
                             {c.value[0].get<float>(), c.value[1].get<float>(), c.value[2].get<float>()});
            break;
    }
}

// Runs in the forked process and leaves through _exit, so the parent's stack is not unwound and
// its exit handlers do not run twice. Code 4 means the pipe failed, 5 a value that could not be
// encoded, 6 a failed commit, and 0 that all 200000 frames were played. RunChild adds 3 for an
// exception and turns any code but 0 into a failure of the round.
[[noreturn]] void Child(int fd, const fs::path& dataDir, const engine::Object& keyHolder, std::uint64_t seed,
                        int round, CrashLoopOptions::Fault fault) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    Reporter report(fd);
    // Both halves of the seed and the round number go in, so each round gets its own sequence of
    // writes and the same seed repeats it.
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      static_cast<std::uint32_t>(round), 0x5a7eu};
    std::mt19937_64 rng(seq);
    {
        // The game's start: the stores of the data folder, the key-holder step, the save defaults,
        // and the end of that frame, which commits them.
        engine::EngineServices services(dataDir);
        engine::World world;
        engine::InstallServices(world, services, nullptr);
        world.CreateScene("Crash Loop");
        world.RegisterScene("Crash Loop Other", [](engine::Scene&) {});
        game::CellFun::KeyHolderStep(world, &keyHolder);
        game::CellFun::SaveDefaults(world);
        world.Tick(kFrameSeconds);
        SaveStore& store = services.Save();
        if (store.Device().HasPending()) ::_exit(6);  // the start-up commit failed
        // The snapshot is what the store reads back after its start-up commit, one K line per
        // verified key. The parent builds its expectation on this, so the values the start-up
        // itself writes need not be known there.
        for (const auto& key : store.Keys()) {
            const auto v = store.Read(key);
            if (v.state == SaveStore::ValueState::Verified)
                report.Line(fmt::format("K {} {} {}", Hex(key), static_cast<char>(v.kind), Hex(v.payload)));
        }
        // Ends the snapshot. It has to follow the last K line, because the parent compares against
        // the snapshot as soon as it has seen this mark.
        report.Line("R");

        const auto draw = [&](int from, int to) {
            return static_cast<int>(std::uniform_int_distribution<int>(from, to)(rng));
        };
        bool otherLoaded = false;
        for (long n = 1; n <= 200000; ++n) {
            // One frame: a few writes with the game's typed calls (each read back by the next change,
            // as the game reads what it wrote in the same frame), now and then several values with
            // WriteAll as the save tool's import writes them, then the frame's end. Nothing of the
            // frame is committed before its line is reported.
            const int what = draw(0, 99);
            // A line reads "B 7 frame" followed by key, kind and payload for each write. Values
            // are added in the order they are made, so for a key written twice in a frame the last
            // one counts in Parse.
            std::string line = fmt::format("B {} frame", n);
            const auto note = [&](const Change& c) {
                std::string error;
                const auto payload = Encode(c.kind, c.value, error);
                if (!payload) ::_exit(5);
                line += fmt::format(" {} {} {}", Hex(c.key), static_cast<char>(c.kind), Hex(*payload));
                return SaveStore::Entry{c.key, c.kind, *payload};
            };
            // A frame may have no single writes only when what is below 5, and such a frame also
            // gets at least one WriteAll entry below. So no frame is announced empty.
            for (int i = draw(what < 5 ? 0 : 1, 4); i > 0; --i) {
                const Change c = NextChange(store, rng);
                note(c);
                // With this fault the single writes are announced and later confirmed but not
                // made, which gives the parent's comparison something to find.
                if (fault != CrashLoopOptions::Fault::ReportWithoutWriting) Store(store, c);
            }
            std::vector<SaveStore::Entry> entries;
            if (what < 10)
                for (int i = draw(1, 5); i > 0; --i) entries.push_back(note(NextChange(store, rng)));
            // Must come before WriteAll, Flush and Tick. A kill after a commit but before an
            // announcement would leave values in the store that the parent could not explain.
            report.Line(line);
            if (!entries.empty() && !store.WriteAll(entries, false)) ::_exit(6);
            if (what >= 10 && what < 16) {
                // Six frames in a hundred commit through Flush, without a Tick. The others,
                // WriteAll frames included, go through Tick, and six of them also load or unload
                // the second scene in turn.
                store.Flush();  // going to the background, quitting, a reset
            } else {
                if (what >= 16 && what < 22) {  // a scene change: the frame's end flushes
                    if (otherLoaded)
                        world.UnloadSceneAsync("Crash Loop Other");
                    else
                        world.LoadSceneAsync("Crash Loop Other");
                    otherLoaded = !otherLoaded;
                }
                world.Tick(kFrameSeconds);  // the frame's commit point
            }
            // A commit that failed is never reported as done: the child stops and the parent says so.
            if (store.Device().HasPending()) ::_exit(6);
            // Sent only after the commit is known to have left nothing pending. From here on the
            // parent demands these values; a kill just before this line leaves the frame counted
            // as under way.
            report.Line(fmt::format("C {}", n));
        }
    }
    ::_exit(0);
}

// ---- the parent --------------------------------------------------------------------------------

struct Write {
    long n = 0;
    bool atomic = false;  // a frame's writes: one transaction
    State values;
};

// What one child's report amounts to. At most one frame can be in flight, because the child
// confirms a frame before it announces the next. A non-empty problem means that parsing stopped
// early.
struct Heard {
    bool ready = false;
    State snapshot;
    std::vector<Write> committed;
    std::optional<Write> inFlight;
    std::string problem;
};

Heard Parse(const std::string& text) {
    Heard h;
    std::istringstream lines(text);
    std::string line;
    std::optional<Write> begun;
    while (std::getline(lines, line)) {
        if (lines.eof()) break;  // no newline: the last line was cut by the kill
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        if (tag == "K" || tag == "B") {
            Write w;
            std::string mode;
            if (tag == "B") f >> w.n >> mode;
            w.atomic = mode == "frame";
            std::string keyHex, kind, payloadHex;
            // K and B lines share this loop because both end in groups of key, kind and payload; a
            // K line has one group, a B line as many as the frame made writes.
            while (f >> keyHex >> kind >> payloadHex) {
                const auto key = Unhex(keyHex);
                const auto payload = Unhex(payloadHex);
                if (!key || !payload || kind.size() != 1) {
                    h.problem = "unreadable report line: " + line;
                    return h;
                }
                w.values[*key] = {static_cast<Kind>(kind[0]), *payload};
            }
            if (tag == "K")
                h.snapshot.insert(w.values.begin(), w.values.end());
            else
                begun = std::move(w);
        } else if (tag == "R") {
            h.ready = true;
        } else if (tag == "C") {
            long n = 0;
            f >> n;
            // A confirmation must match the frame announced last. Any other number means the
            // report is out of step and cannot be used to judge the store.
            if (!begun || begun->n != n) {
                h.problem = "a write was reported done that was not begun: " + line;
                return h;
            }
            h.committed.push_back(std::move(*begun));
            begun.reset();
        } else {
            h.problem = "unreadable report line: " + line;
            return h;
        }
    }
    // A frame announced but not confirmed is left over here, and this is the one the kill may have
    // cut.
    h.inFlight = std::move(begun);
    return h;
}

// Runs one child and returns what it reported; `killed` says whether it was still running at the end.
std::string RunChild(const fs::path& dataDir, const engine::Object& keyHolder, std::uint64_t seed, int round,
                     int delayUs, bool fromReady, CrashLoopOptions::Fault fault, bool& killed,
                     std::string& exitProblem) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    // Output still buffered at the fork would exist in both processes and could be printed twice,
    // so it is written out first.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start a child process");
    if (pid == 0) {
        ::close(fds[0]);
        // An exception must not leave this block: the child would unwind into RunCrashLoop and go
        // on with the parent's loop on the same data folder.
        try {
            Child(fds[1], dataDir, keyHolder, seed, round, fault);
        } catch (...) {
            ::_exit(3);
        }
    }
    ::close(fds[1]);
    std::string text;
    char buffer[65536];
    // The delay runs from the start or, in half the rounds, from the end of the child's start-up, so
    // writes are cut however long the start-up takes on this machine.
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;
    const auto start = Clock::now();
    // When counting from the end of start-up, the deadline stays unset until the R line arrives,
    // and the limit of 20 seconds applies meanwhile.
    if (!fromReady) deadline = start + std::chrono::microseconds(delayUs);
    const auto giveUp = start + std::chrono::seconds(20);  // a start-up that never ends is killed too
    bool open = true;
    while (open) {
        const auto now = Clock::now();
        const auto until = deadline ? *deadline : giveUp;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - now).count();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        // Microseconds are rounded up to poll's milliseconds: 1500 left gives 2, and 1 left gives
        // 1. Rounding down would give 0 in the last millisecond and make the loop spin.
        const int ready = ::poll(&p, 1, static_cast<int>((left + 999) / 1000));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            // The mark must be a whole line. It is the very first one when the store had no
            // verified keys, which is why the start of the text is tested separately.
            if (!deadline && (text.rfind("R\n", 0) == 0 || text.find("\nR\n") != std::string::npos))
                deadline = Clock::now() + std::chrono::microseconds(delayUs);
        } else if (n == 0 || errno != EINTR) {
            open = false;
        }
    }
    // The loop leaves open set when time ran out and clears it when the pipe reached its end,
    // which happens once the child is gone.
    killed = open;
    if (open) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Lines sent just before the kill may still sit in the pipe. Without reading them, a frame
    // confirmed in them would be taken for one under way or go unnoticed, and its values would
    // look wrong.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (killed && WIFEXITED(status)) killed = false;  // it ended by itself just before the kill
    if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        exitProblem = WIFEXITED(status)
                          ? fmt::format("the child stopped with exit code {}", WEXITSTATUS(status))
                          : fmt::format("the child died of signal {}", WTERMSIG(status));
    return text;
}

}  // namespace

CrashLoopResult RunCrashLoop(const CrashLoopOptions& options, std::ostream& log) {
    // The key holder is loaded once, before any fork, so each child finds it in its copy of the
    // parent's memory.
    const KeyHolder names = FindKeyHolder(options.assets);
    engine::AssetDatabase assets(options.assets);
    const engine::Object& keyHolder = assets.LoadPrefab(names.prefab);

    fs::path dataDir = options.dataDir;
    bool ownDir = false;
    std::error_code ec;
    if (dataDir.empty()) {
        dataDir = fs::temp_directory_path() / fmt::format("yamakaze-crashloop-{}", ::getpid());
        // Clears what an earlier process with the same id may have left, so the first round starts
        // with an empty store.
        fs::remove_all(dataDir, ec);
        ownDir = true;
    }
    fs::create_directories(dataDir, ec);
    const fs::path database = dataDir / "device.sqlite";

    CrashLoopResult result;
    std::mt19937_64 rng(options.seed);
    State baseline;  // what the store held after the last check
    for (int round = 1; round <= options.rounds; ++round) {
        const int delayUs = static_cast<int>(
            std::uniform_int_distribution<int>(0, std::max(1, options.maxDelayMs) * 1000)(rng));
        const bool fromReady = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        bool killed = false;
        std::string exitProblem;
        const std::string text = RunChild(dataDir, keyHolder, options.seed, round, delayUs, fromReady,
                                          options.fault, killed, exitProblem);
        const Heard heard = Parse(text);
        ++result.rounds;
        if (killed) ++result.kills;
        if (killed && !heard.ready) ++result.killedBeforeReady;
        std::vector<std::string> found;
        if (!exitProblem.empty()) found.push_back(exitProblem);
        if (!heard.problem.empty()) found.push_back(heard.problem);

        // What the store must hold: the start-up state the child read back, then every frame it
        // reported as committed. The frame under way at the kill may or may not have landed; its
        // writes are one transaction, so they land whole or not at all.
        State expected = heard.ready ? heard.snapshot : baseline;
        // Replays the confirmed frames in order over the start-up state. For a key written by
        // several frames, the last confirmed one decides.
        for (const auto& w : heard.committed)
            for (const auto& [key, r] : w.values) expected[key] = r;
        result.committedChecked += static_cast<long>(heard.committed.size());
        if (heard.inFlight) ++result.inFlight;

        const bool exists = fs::exists(database, ec);
        // Flips one bit in the middle of the first key's stored value and commits it, so the
        // checks below have damage to find.
        if (exists && options.fault == CrashLoopOptions::Fault::ChangeAfterKill) {
            engine::DeviceStore device(database);
            if (const auto keys = device.Keys(); !keys.empty()) {
                std::string value = *device.Get(keys.front());
                value[value.size() / 2] ^= 0x10;
                device.Set(keys.front(), value);
                device.Commit();
            }
        }
        State actual;
        std::string openError;
        // A child killed before it created the database leaves nothing to examine, which counts as
        // ok here and leaves actual empty. An empty result means the check could not run, and
        // openError is shown instead.
        const std::string integrity = exists ? IntegrityCheck(database, openError) : "ok";
        if (integrity != "ok")
            found.push_back("integrity check: " + (integrity.empty() ? openError : integrity));
        if (exists && integrity == "ok") {
            engine::EngineServices services(dataDir);  // the store opened as the game opens it
            SaveStore& store = services.Save();
            store.ReceiveKeys(names.names);
            if (!store.Device().MovedAside().empty())
                found.push_back("the game moved the store aside as unreadable: " +
                                store.Device().MovedAside().string());
            for (const auto& key : store.Keys()) {
                const auto v = store.Read(key);
                if (v.state != SaveStore::ValueState::Verified)
                    found.push_back("\"" + key + "\" does not verify");
                else
                    actual[key] = {v.kind, v.payload};
            }
        }

        // The union of keys is compared, so a value that is missing and a value that nobody
        // reported are both noticed.
        if (heard.ready) {
            std::set<std::string> keys;
            for (const State* s : {&expected, &actual})
                for (const auto& [k, r] : *s) keys.insert(k);
            if (heard.inFlight)
                for (const auto& [k, r] : heard.inFlight->values) keys.insert(k);
            int landed = 0, missed = 0;
            for (const auto& key : keys) {
                const auto get = [&](const State& s) -> std::optional<Record> {
                    const auto it = s.find(key);
                    return it == s.end() ? std::nullopt : std::optional<Record>(it->second);
                };
                const auto want = get(expected), have = get(actual);
                const auto fresh = heard.inFlight ? get(heard.inFlight->values) : std::nullopt;
                // Nothing to decide when the key is as expected and the frame under way would not
                // have changed it. Such a key says nothing about whether that frame landed.
                if (have == want && !(fresh && fresh != want)) continue;
                // With 3 confirmed and 4 under way, finding 4 counts as landed, 3 counts as
                // missed, and 5 is a failure.
                if (fresh && have == fresh) {
                    if (fresh != want) ++landed;
                    continue;
                }
                if (fresh && have == want) {
                    ++missed;
                    continue;
                }
                found.push_back(fmt::format("\"{}\" holds {}, expected {}{}", key, Describe(have),
                                            Describe(want),
                                            fresh ? " or the write under way, " + Describe(fresh) : ""));
            }
            // Each value may be acceptable alone, yet a mix of landed and missed ones shows that
            // the transaction was split.
            if (heard.inFlight && heard.inFlight->atomic && landed && missed)
                found.push_back(
                    fmt::format("one frame's transaction landed in part: {} of its values written, {} not",
                                landed, missed));
        } else if (baseline.count(game::save::kVersion)) {
            // Killed during start-up: with save data present the defaults touch only these two keys.
            for (const auto& [key, r] : baseline) {
                // Both keys may have been rewritten by the start-up that was cut, so a difference
                // in them proves nothing. Keys that are new since the last round are not looked at
                // here.
                if (key == game::save::kVersion || key == game::save::kAdsSwitch) continue;
                const auto it = actual.find(key);
                if (it == actual.end() || !(it->second == r))
                    found.push_back(fmt::format(
                        "\"{}\" changed while the game only started: {} became {}", key, Describe(r),
                        Describe(it == actual.end() ? std::nullopt : std::optional<Record>(it->second))));
            }
        }

        if (options.verbose || !found.empty())
            log << fmt::format("round {}: {} {:.1f} ms after its {}, {} frame(s) reported committed, {}{}\n",
                               round, killed ? "killed" : "ended", delayUs / 1000.0,
                               fromReady ? "start-up" : "start", heard.committed.size(),
                               heard.inFlight ? "one under way" : "none under way",
                               found.empty() ? "" : fmt::format(", {} failure(s)", found.size()));
        for (auto& f : found) {
            log << "  " << f << '\n';
            result.failures.push_back(fmt::format("round {}: {}", round, f));
        }
        // Taken from what was found, not from what was expected. This settles whether the frame
        // under way landed, and damage already reported is not reported again by later rounds.
        baseline = std::move(actual);
    }
    // Only the temporary folder made here is removed; a folder given in the options stays, with
    // the store as the last round left it.
    if (ownDir) fs::remove_all(dataDir, ec);
    return result;
}

}  // namespace savetool
