/*
 * Renders the chosen music pieces and sound effects into a folder, encodes them and describes them
 * in two JSON indexes. Generate first settles which items are wanted, then lets a pool of threads
 * take jobs from a shared list, each job writing its own file and noting its length. Once the
 * threads are joined, the calling thread walks the jobs in list order to remove leftovers, count
 * files and build the indexes, so their order does not depend on which worker finished first.
 */
#include "tools/synth/Catalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/synth/Ogg.h"
#include "tools/synth/Wav.h"

namespace synth {
namespace {

// Effects are Ogg Vorbis, but for the two shortest clicks (0.12 and 0.18 s), whose colour Vorbis
// changes at any quality (by 2 to 7 dB over the bands): they stay 16-bit WAV, 53 kB together.
constexpr std::array<EffectEntry, kEffectCount> kEffects{{
    {"sfx00_touch_button.wav", "TouchButton", ""},
    {"sfx01_fragment_unlock.ogg", "碎片解鎖", ""},
    {"sfx02_touch_lever.ogg", "Touch拉桿", ""},
    {"sfx03_tengu_wind.ogg", "Tengu風", ""},
    {"sfx04_tengu_fire.ogg", "Tengu火", ""},
    {"sfx05_tengu_water.ogg", "Tengu水", ""},
    {"sfx06_tengu_thunder_in.ogg", "Tengu雷入", ""},
    {"sfx07_tengu_thunder_out.ogg", "Tengu雷出", ""},
    {"sfx08_tengu_stake.ogg", "Tengu木樁", ""},
    {"sfx09_spare_bell.ogg", "", ""},
    {"sfx10_tengu_fragment.ogg", "Tengu碎片", ""},
    {"sfx11_plain_tengu_success.ogg", "Tengu大天狗成功", "SOUND Tengu 大天狗碰神獸"},
    {"sfx12_crow_tengu_success.ogg", "Tengu鴉天狗成功", "SOUND Tengu 鴉天狗碰神獸"},
    {"sfx13_success_a.ogg", "Success A", ""},
    {"sfx14_success_b.ogg", "Success B", ""},
    {"sfx15_story_tengu.wav", "StoryTengu", ""},
    {"sfx16_story_button.ogg", "StoryButton", ""},
    {"sfx17_tengu_miss.ogg", "Tengu失敗", ""},
}};

// Cuts at the last dot, so "sfx03_tengu_wind.ogg" gives "sfx03_tengu_wind"; without a dot the
// whole name comes back. The result is a view into the argument and must not outlive it.
std::string_view Stem(std::string_view file) {
    return file.substr(0, file.rfind('.'));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace

const std::array<EffectEntry, kEffectCount>& EffectEntries() {
    return kEffects;
}

// An index past the last mood throws std::out_of_range.
std::string MusicFile(std::size_t index, MusicFormat format) {
    return std::string(Moods().at(index).clip) + (format == MusicFormat::Ogg ? ".ogg" : ".wav");
}

GenerateSummary Generate(const GenerateOptions& options) {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(options.secondsScale > 0.0f && options.secondsScale <= 1.0f))
        throw std::invalid_argument("--seconds-scale must be in (0, 1]");
    for (int rate : {options.musicSampleRate, options.effectSampleRate})
        if (rate < 8000 || rate > 192000)
            throw std::invalid_argument("sample rate " + std::to_string(rate) + " is out of range");

    // Which items to make.
    const auto& moods = Moods();
    std::array<bool, kPieceCount> music{};
    std::array<bool, kEffectCount> effects{};
    const bool all = options.only.empty();
    bool found = all;
    for (std::size_t i = 0; i < moods.size(); ++i) {
        music[i] = all || options.only == moods[i].clip;
        found = found || music[i];
    }
    // An effect answers to its name or its file stem. The spare bell has no name, so only
    // "sfx09_spare_bell" selects it.
    for (std::size_t i = 0; i < kEffects.size(); ++i) {
        effects[i] = all || (!kEffects[i].name.empty() && options.only == kEffects[i].name) ||
                     options.only == Stem(kEffects[i].file);
        found = found || effects[i];
    }
    if (!found) throw std::invalid_argument("nothing is called '" + options.only + "'");

    std::error_code error;
    std::filesystem::create_directories(options.out, error);
    // The second test catches a path that exists but is not a folder, for which the error code
    // alone may not be enough.
    if (error || !std::filesystem::is_directory(options.out))
        throw std::runtime_error("cannot create folder " + options.out.string() + ": " +
                                 (error ? error.message() : "a file is in the way"));

    // Each piece and effect is rendered and encoded on its own worker; the files and indexes are
    // the same whatever the number of workers.
    struct Job {
        bool music;
        std::size_t index;
        double seconds = 0.0;
    };
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < moods.size(); ++i)
        if (music[i]) jobs.push_back({true, i});
    for (std::size_t i = 0; i < kEffects.size(); ++i)
        if (effects[i]) jobs.push_back({false, i});
    // Safe to call from several threads because each job is handed out once and writes only its
    // own file and its own seconds field.
    const auto run = [&](Job& job) {
        if (job.music) {
            const Audio audio =
                MakeMusic(job.index, {options.musicSampleRate, options.secondsScale, std::nullopt});
            const std::filesystem::path path = options.out / MusicFile(job.index, options.musicFormat);
            if (options.musicFormat == MusicFormat::Ogg) {
                WriteOgg(path, audio, options.musicQuality);
            } else {
                WriteWav(path, audio);
            }
            job.seconds = audio.Seconds();
        } else {
            // secondsScale shortens music only; effects keep their full length.
            const Audio audio = MakeEffect(job.index, options.effectSampleRate);
            const std::filesystem::path path = options.out / kEffects[job.index].file;
            if (path.extension() == ".ogg") {
                WriteOgg(path, audio, kEffectOggQuality);
            } else {
                WriteWav(path, audio);
            }
            job.seconds = audio.Seconds();
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 and
    // stops at 8. An explicit thread count is not held to 8, only to the number of jobs.
    unsigned workers = options.threads > 0 ? static_cast<unsigned>(options.threads)
                                           : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    workers = std::min<unsigned>(workers, static_cast<unsigned>(jobs.size()));
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&] {
        // fetch_add gives each worker a different index, so no job runs twice and a free worker
        // takes the next one at once.
        for (std::size_t k; (k = next.fetch_add(1)) < jobs.size();) {
            try {
                run(jobs[k]);
            } catch (...) {
                // Only the first failure is kept, and the other jobs still run. An exception must
                // not leave a thread function, or the program would terminate.
                const std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is a worker itself: 4 workers mean 3 new threads.
    for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
    // Joining comes before failure and the jobs' seconds are read; after it no lock is needed.
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);

    GenerateSummary summary;
    const auto count = [&](const std::filesystem::path& path) {
        ++summary.files;
        summary.bytes += std::filesystem::file_size(path, error);
    };

    nlohmann::ordered_json musicIndex{{"format", 1}, {"sampleRate", options.musicSampleRate}};
    // clips refers to a value inside musicIndex. ordered_json keeps its keys in a vector, so
    // adding another key to musicIndex after this could leave the reference dangling; the same
    // goes for sounds.
    nlohmann::ordered_json& clips = musicIndex["music"] = nlohmann::ordered_json::object();
    nlohmann::ordered_json soundIndex{{"format", 1}, {"sampleRate", options.effectSampleRate}};
    nlohmann::ordered_json& sounds = soundIndex["sounds"] = nlohmann::ordered_json::array();
    const MusicFormat other = options.musicFormat == MusicFormat::Ogg ? MusicFormat::Wav : MusicFormat::Ogg;
    for (const Job& job : jobs) {
        const std::size_t i = job.index;
        if (job.music) {
            const std::string file = MusicFile(i, options.musicFormat);
            // Clears the same piece in the other format, so switching formats does not leave both
            // behind.
            std::filesystem::remove(options.out / MusicFile(i, other), error);
            count(options.out / file);
            clips[std::string(moods[i].clip)] = {
                {"file", file}, {"piece", moods[i].slug}, {"seconds", job.seconds}, {"loop", true}};
        } else {
            // A file of the other format that an earlier build wrote would be found instead.
            const bool ogg = std::filesystem::path(kEffects[i].file).extension() == ".ogg";
            std::filesystem::remove(
                options.out / (std::string(Stem(kEffects[i].file)) + (ogg ? ".wav" : ".ogg")), error);
            count(options.out / kEffects[i].file);
            nlohmann::ordered_json entry{
                {"index", i}, {"file", kEffects[i].file}, {"clip", Stem(kEffects[i].file)}};
            // An effect without a name gets an explicit null, so the key is present in each entry,
            // while "template" is left out when empty.
            entry["name"] = kEffects[i].name.empty() ? nlohmann::ordered_json()
                                                     : nlohmann::ordered_json(kEffects[i].name);
            if (!kEffects[i].templateName.empty()) entry["template"] = kEffects[i].templateName;
            entry["seconds"] = job.seconds;
            sounds.push_back(std::move(entry));
        }
    }

    // A run limited by options.only leaves the indexes alone, since they would list just the
    // chosen item. A full run counts both index files in the summary as well.
    if (all) {
        for (const auto& [file, index] :
             {std::pair{"music.json", &musicIndex}, std::pair{"sounds.json", &soundIndex}}) {
            const std::filesystem::path path = options.out / file;
            WriteText(path, index->dump(2) + "\n");
            count(path);
        }
    }
    return summary;
}

}  // namespace synth
