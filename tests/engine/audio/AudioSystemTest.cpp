/*
 * Checks when an audio world gets a sound device, how clips are found and cached, and that played
 * sound reaches the mix. The device tests build whole worlds and read the captured log, since
 * falling back to silence shows up there and in IsSilent. The library tests need no device: they
 * turn decoding off and look at clip lengths, which tell which file was read. The last test plays
 * a tone through SDL's disk driver and measures the samples it wrote.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using namespace audiotest;

namespace {

TEST(AudioSystem, RunsSilentWithOneLogLineWhenNoDeviceOpens) {
    SoundFolder sounds;
    // Asking for no device is a choice and logs nothing, while a device that was asked for and
    // failed to open is reported once.
    const struct {
        Device device;
        bool silent;
        int lines;
    } cases[] = {{Device::None, true, 0}, {Device::MissingDriver, true, 1}, {Device::Dummy, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(DeviceName(c.device));
        // The log comes before the world so that it hears the device being opened. Both end with
        // each pass, which frees the device for the next case.
        CapturedLog log;
        AudioWorld game(c.device, sounds.dir);
        EXPECT_EQ(game.audio.IsSilent(), c.silent);
        EXPECT_EQ(log.lines.size(), static_cast<std::size_t>(c.lines)) << testing::PrintToString(log.lines);
        if (c.lines) {
            EXPECT_EQ(log.Count("running silent"), 1);
        }
    }
}

TEST(AudioSystem, SecondWorldRunsSilentWhileTheFirstHoldsTheDevice) {
    SoundFolder sounds;
    CapturedLog log;
    // Held by pointer so that the test can end this world while later ones are still to come.
    auto first = std::make_unique<AudioWorld>(Device::Dummy, sounds.dir);
    {
        AudioWorld second(Device::Dummy, sounds.dir);
        EXPECT_TRUE(second.audio.IsSilent());
        EXPECT_EQ(log.Count("held by another world"), 1);
    }
    // The end of the silent second world must not close the device that the first one holds.
    EXPECT_FALSE(first->audio.IsSilent());
    first.reset();
    AudioWorld third(Device::Dummy, sounds.dir);
    EXPECT_FALSE(third.audio.IsSilent());
}

TEST(AudioLibrary, LoadsEachClipOnceFromTheFirstFolderThatHasIt) {
    SoundFolder assets;
    SoundFolder generated;
    // The lengths differ on purpose: a tone of 0.5 s below proves that the earlier folder won over
    // this 2.0 s one.
    WriteTone(generated.dir / "tone.wav", 2.0);  // shadowed by the assets folder's tone
    WriteTone(generated.dir / "chime.wav", 0.75);
    CapturedLog log;
    AudioLibrary library({assets.dir}, /*decode=*/false);
    // This miss must not be remembered, or the lookup after AddFolder would fail too.
    EXPECT_EQ(library.Get("chime"), nullptr);  // not there yet

    library.AddFolder(generated.dir);
    const auto chime = library.Get("chime");
    ASSERT_NE(chime, nullptr);
    EXPECT_NEAR(chime->Duration(), 0.75, 1e-4);
    EXPECT_EQ(library.Get("chime"), chime);
    EXPECT_EQ(library.Get("chime.wav"), library.Get("chime.wav"));
    EXPECT_NEAR(library.Get("tone")->Duration(), 0.5, 1e-4);

    // The name with its extension is an entry of its own, beside "chime" and "tone".
    EXPECT_EQ(library.Count(), 3u);
    library.DropUnused();  // only `chime` is still held here
    EXPECT_EQ(library.Count(), 1u);
}

// Writes an Ogg page: header, one-segment lacing, payload (no valid CRC: the reader needs none).
void WriteOggPage(std::ofstream& out, std::uint64_t granule, std::uint32_t sequence,
                  const std::vector<std::uint8_t>& payload) {
    // The byte after the version is the header type: 2 marks the start of a stream, 4 its end.
    std::vector<std::uint8_t> page = {'O', 'g', 'g',
                                      'S', 0,   sequence == 0 ? std::uint8_t{2} : std::uint8_t{4}};
    for (int i = 0; i < 8; ++i) page.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
    // Serial number, page sequence and a zero checksum, each little-endian like the granule
    // position before them.
    for (std::uint32_t v : {0x1234u, sequence, 0u})
        for (int i = 0; i < 4; ++i) page.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    page.push_back(1);
    // The length has to fit one lacing byte, and 255 would mean that the packet goes on, so
    // payloads must stay below 255 bytes.
    page.push_back(static_cast<std::uint8_t>(payload.size()));
    page.insert(page.end(), payload.begin(), payload.end());
    out.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
}

TEST(AudioLibrary, OggClipLengthComesFromItsHeadersWithoutADevice) {
    SoundFolder sounds;
    {
        std::ofstream out(sounds.dir / "theme.ogg", std::ios::binary);
        // Vorbis identification header: version 0, 2 channels, 22050 Hz.
        std::vector<std::uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x22, 0x56, 0, 0};
        // The sixteen bytes above end with the sample rate, 0x5622 = 22050; zeros fill the header
        // up to its 30 bytes.
        id.resize(30, 0);
        WriteOggPage(out, 0, 0, id);
        WriteOggPage(out, 22050, 1, std::vector<std::uint8_t>(200, 0x55));
        // The last granule position gives the length: 55125 / 22050 = 2.5 s. The page before
        // stands at 1 s, so reading the wrong page would show.
        WriteOggPage(out, 55125, 2, std::vector<std::uint8_t>(200, 0x55));  // 2.5 s
    }
    AudioLibrary library({sounds.dir}, /*decode=*/false);
    const auto theme = library.Get("theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_DOUBLE_EQ(theme->Duration(), 2.5);
    EXPECT_EQ(theme->Name(), "theme");
}

TEST(AudioSystem, DiskDriverReceivesTheToneThatWasPlayed) {
    SoundFolder sounds;
    const fs::path mixed = sounds.dir / "mixed.raw";
    ScopedEnv file("SDL_DISKAUDIOFILE", mixed.string());
    {
        AudioWorld game(Device::Disk, sounds.dir);
        ASSERT_FALSE(game.audio.IsSilent());
        AudioSource& source = game.Speaker("tone");
        source.Play();
        const int loudest = LoudestMixed(mixed, 8000);
        // The tone peaks at half of full scale.
        EXPECT_GT(loudest, 8000);
        // Half scale peaks near 16383; a louder result would mean that the conversion or the mix
        // changed the level.
        EXPECT_LT(loudest, 20000);
    }
}

}  // namespace
