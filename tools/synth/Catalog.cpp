#include "tools/synth/Catalog.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <system_error>

#include "tools/synth/Wav.h"

namespace synth {
namespace {

constexpr std::array<EffectEntry, kEffectCount> kEffects{{
    {"sfx00_touch_button.wav", "TouchButton", ""},
    {"sfx01_fragment_unlock.wav", "碎片解鎖", ""},
    {"sfx02_touch_lever.wav", "Touch拉桿", ""},
    {"sfx03_tengu_wind.wav", "Tengu風", ""},
    {"sfx04_tengu_fire.wav", "Tengu火", ""},
    {"sfx05_tengu_water.wav", "Tengu水", ""},
    {"sfx06_tengu_thunder_in.wav", "Tengu雷入", ""},
    {"sfx07_tengu_thunder_out.wav", "Tengu雷出", ""},
    {"sfx08_tengu_stake.wav", "Tengu木樁", ""},
    {"sfx09_spare_bell.wav", "", ""},
    {"sfx10_tengu_fragment.wav", "Tengu碎片", ""},
    {"sfx11_plain_tengu_success.wav", "Tengu大天狗成功", "SOUND Tengu 大天狗碰神獸"},
    {"sfx12_crow_tengu_success.wav", "Tengu鴉天狗成功", "SOUND Tengu 鴉天狗碰神獸"},
    {"sfx13_success_a.wav", "Success A", ""},
    {"sfx14_success_b.wav", "Success B", ""},
    {"sfx15_story_tengu.wav", "StoryTengu", ""},
    {"sfx16_story_button.wav", "StoryButton", ""},
}};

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

std::string MusicFile(std::size_t index) {
    return std::string(Moods().at(index).clip) + ".wav";
}

GenerateSummary Generate(const GenerateOptions& options) {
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
        music[i] = all || options.only == moods[i].clip || options.only == Stem(MusicFile(i));
        found = found || music[i];
    }
    for (std::size_t i = 0; i < kEffects.size(); ++i) {
        effects[i] = all || (!kEffects[i].name.empty() && options.only == kEffects[i].name) ||
                     options.only == Stem(kEffects[i].file);
        found = found || effects[i];
    }
    if (!found) throw std::invalid_argument("nothing is called '" + options.only + "'");

    std::error_code error;
    std::filesystem::create_directories(options.out, error);
    if (error || !std::filesystem::is_directory(options.out))
        throw std::runtime_error("cannot create folder " + options.out.string() + ": " +
                                 (error ? error.message() : "a file is in the way"));

    GenerateSummary summary;
    const auto count = [&](const std::filesystem::path& path) {
        ++summary.files;
        summary.bytes += std::filesystem::file_size(path, error);
    };

    nlohmann::ordered_json musicIndex{{"format", 1}, {"sampleRate", options.musicSampleRate}};
    nlohmann::ordered_json& clips = musicIndex["music"] = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < moods.size(); ++i) {
        if (!music[i]) continue;
        const Audio audio = MakeMusic(i, {options.musicSampleRate, options.secondsScale, std::nullopt});
        const std::filesystem::path path = options.out / MusicFile(i);
        WriteWav(path, audio);
        count(path);
        clips[std::string(moods[i].clip)] = {
            {"file", MusicFile(i)}, {"piece", moods[i].slug}, {"seconds", audio.Seconds()}, {"loop", true}};
    }

    nlohmann::ordered_json soundIndex{{"format", 1}, {"sampleRate", options.effectSampleRate}};
    nlohmann::ordered_json& sounds = soundIndex["sounds"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < kEffects.size(); ++i) {
        if (!effects[i]) continue;
        const Audio audio = MakeEffect(i, options.effectSampleRate);
        const std::filesystem::path path = options.out / kEffects[i].file;
        WriteWav(path, audio);
        count(path);
        nlohmann::ordered_json entry{
            {"index", i}, {"file", kEffects[i].file}, {"clip", Stem(kEffects[i].file)}};
        entry["name"] =
            kEffects[i].name.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(kEffects[i].name);
        if (!kEffects[i].templateName.empty()) entry["template"] = kEffects[i].templateName;
        entry["seconds"] = audio.Seconds();
        sounds.push_back(std::move(entry));
    }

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
