#pragma once
// Shared by the audio tests: a temporary folder of test sounds, a captured log, and the choice of
// sound device (none, a driver that does not exist, SDL's dummy driver).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tools/synth/Ogg.h"

namespace audiotest {

namespace fs = std::filesystem;

/// A 16-bit PCM WAV with a sine tone at half of full scale.
inline void WriteTone(const fs::path& file, double seconds, int rate = 22050, int channels = 1,
                      double hertz = 440) {
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    std::vector<std::int16_t> samples;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * std::numbers::pi * hertz * i / rate);
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(v * 32767));
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

/// An Ogg Vorbis file (the synthesiser's encoder) of a stereo sine tone at half of full scale.
inline void WriteOggTone(const fs::path& file, double seconds, int rate = 44100, double hertz = 440) {
    synth::Audio audio(rate, static_cast<std::size_t>(std::lround(seconds * rate)));
    for (std::size_t i = 0; i < audio.Frames(); ++i)
        audio.left[i] = audio.right[i] =
            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
    const std::vector<std::uint8_t> bytes = synth::EncodeOgg(audio);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// Sets an environment variable for the scope of a test (SDL reads its driver choice from there).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = SDL_getenv(name)) old_ = old;
        SDL_setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            SDL_setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

/// How a test world gets (or does not get) a sound device.
enum class Device {
    None,           // asks for no device
    MissingDriver,  // asks SDL for a driver that does not exist
    Dummy,          // SDL's dummy driver: a device that plays nothing
    Disk,           // SDL's disk driver: the mix goes to the file in SDL_DISKAUDIOFILE
};

inline const char* DeviceName(Device d) {
    switch (d) {
        case Device::None:
            return "NoneAskedFor";
        case Device::MissingDriver:
            return "MissingDriver";
        case Device::Dummy:
            return "DummyDriver";
        case Device::Disk:
            return "DiskDriver";
    }
    return "?";
}

inline const char* DriverName(Device d) {
    return d == Device::MissingDriver ? "no-such-driver" : d == Device::Disk ? "disk" : "dummy";
}

/// A temporary folder with the test sounds:
///   tone.wav   0.5 s, 22050 Hz mono (the mixer converts it when a device is open)
///   blip.wav   0.1 s
///   broken.wav not a WAV at all
///   theme.ogg  0.8 s, 44100 Hz stereo Ogg Vorbis: long enough to stream in an AudioWorld
///   ping.ogg   0.2 s: short enough to be decoded whole
class SoundFolder {
public:
    SoundFolder() {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("yamakaze-audio-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(dir);
        WriteTone(dir / "tone.wav", 0.5);
        WriteTone(dir / "blip.wav", 0.1);
        std::ofstream(dir / "broken.wav") << "this is no sound";
        WriteOggTone(dir / "theme.ogg", 0.8);
        WriteOggTone(dir / "ping.ogg", 0.2, 44100, 880);
    }
    ~SoundFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    fs::path dir;
};

/// Collects log lines while it lives.
class CapturedLog {
public:
    CapturedLog() {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) lines.emplace_back(line);
        });
    }
    ~CapturedLog() { engine::Log::SetSink({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    /// Warnings and errors so far that contain `text`.
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }

    std::vector<std::string> lines;
};

/// Ogg clips longer than this stream in an AudioWorld (the game's own threshold is for music).
inline constexpr double kTestStreamSeconds = 0.5;

/// A world with an AudioSystem on the chosen device and a scene to put speakers in.
class AudioWorld {
public:
    AudioWorld(Device device, const fs::path& folder)
        : driver_("SDL_AUDIODRIVER", DriverName(device)),
          audio(world.AddSystem<engine::AudioSystem>(
              engine::AudioSettings{.folders = {folder},
                                    .openDevice = device != Device::None,
                                    .streamSeconds = kTestStreamSeconds})) {
        engine::RegisterAudioTypes();
    }

    /// A speaker object in the scene with a source for `clip` that does not play on its own.
    engine::AudioSource& Speaker(const std::string& clip, bool loop = false) {
        engine::Object& o = scene.CreateObject("Speaker " + clip);
        auto& source = o.AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.loop = loop;
        source.SetClip(clip);
        return source;
    }
    /// Runs frames of 1/60 s for `seconds` of real time.
    void Advance(double seconds) {
        for (long i = std::lround(seconds * 60); i > 0; --i) world.Tick(1.0f / 60.0f);
    }

private:
    ScopedEnv driver_;

public:
    engine::World world;
    engine::AudioSystem& audio;
    engine::Scene& scene = world.CreateScene("Audio Test");
};

/// The loudest 16-bit sample the disk audio driver has written to `mixed` so far, waiting (up to two
/// seconds: the driver writes in real time) until one reaches `enough`.
inline int LoudestMixed(const fs::path& mixed, int enough) {
    int loudest = 0;
    for (int tries = 0; tries < 100 && loudest < enough; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(mixed, std::ios::binary);
        std::vector<std::int16_t> samples(
            static_cast<std::size_t>(fs::exists(mixed) ? fs::file_size(mixed) / 2 : 0));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        for (std::int16_t s : samples) loudest = std::max(loudest, std::abs(int{s}));
    }
    return loudest;
}

}  // namespace audiotest
