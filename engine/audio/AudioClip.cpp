/*
 * Measures sound files and, for an open mixer, loads them as a chunk or a stream. Load picks the
 * path from the extension and the mode: Ogg lengths are computed from the file's pages, WAV
 * lengths from the size of the sample data. Problems surface as a LoadError thrown by Fail, which
 * AudioLibrary::Get catches and logs. A clip owns its mixer object until ReleaseSamples or its
 * destructor frees it.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& file, const std::string& problem) {
    throw LoadError("audio clip " + file.string() + ": " + problem);
}

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string LowerExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Whole sample frames divided by the rate: 176400 bytes of 16-bit stereo at 44100 Hz have 4-byte
// frames, so 44100 frames, so 1 second. An unusable rate or frame size gives 0 instead of a
// division by zero.
double SecondsOf(std::uint32_t bytes, int frequency, SDL_AudioFormat format, int channels) {
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (frequency <= 0 || frameBytes <= 0) return 0;
    return static_cast<double>(bytes / static_cast<std::uint32_t>(frameBytes)) / frequency;
}

// Little-endian, so it starts at the highest byte: 44 AC 00 00 (hex) reads as 0xAC44, which is
// 44100.
std::uint64_t ReadLe(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The length of an Ogg Vorbis (or Opus) stream without decoding it: the sample rate from the
// identification header on the first page, the sample count from the granule position of the
// stream's last page. Only the file's head and its tail are read (a page is at most 65307 bytes).
double OggDuration(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, "cannot open the file");
    constexpr std::size_t kPageHeader = 27;
    constexpr std::size_t kHead = 4096;
    constexpr std::size_t kTail = 65307 + kPageHeader;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
    const auto readAt = [&](std::size_t at, std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        // Clears the end-of-file state an earlier read may have left, which would make the next
        // read fail.
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
        // A short read shrinks the vector, so the bounds checks below can go by its size.
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        return bytes;
    };
    const std::vector<std::uint8_t> head = readAt(0, std::min(size, kHead));
    const auto isPage = [](const std::vector<std::uint8_t>& bytes, std::size_t at) {
        // The size test comes first and covers the whole 27-byte header, so callers may index up
        // to at + 26 once this returns true.
        return at + kPageHeader <= bytes.size() && bytes[at] == 'O' && bytes[at + 1] == 'g' &&
               bytes[at + 2] == 'g' && bytes[at + 3] == 'S' && bytes[at + 4] == 0;
    };
    if (!isPage(head, 0)) Fail(file, "not an Ogg stream (no page at the start)");
    const std::uint64_t serial = ReadLe(&head[14], 4);
    // Byte 26 counts the entries of the segment table that follows the header, one byte each; the
    // first packet starts after it. With one segment that is offset 28.
    const std::size_t packet = kPageHeader + head[26];
    const auto hasPacket = [&](std::size_t size) { return packet + size <= head.size(); };

    double rate = 0;
    std::uint64_t skipped = 0;  // samples of decoder delay that the granule positions count
    static constexpr std::array<std::uint8_t, 7> kVorbis{1, 'v', 'o', 'r', 'b', 'i', 's'};
    static constexpr std::array<std::uint8_t, 8> kOpus{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd'};
    // The sample rate sits after the 7-byte signature, a 4-byte version and a channel byte, at
    // offset 12, hence the 16 bytes required.
    if (hasPacket(16) && std::equal(kVorbis.begin(), kVorbis.end(), &head[packet])) {
        rate = static_cast<double>(ReadLe(&head[packet + 12], 4));
    } else if (hasPacket(19) && std::equal(kOpus.begin(), kOpus.end(), &head[packet])) {
        rate = 48000;  // Opus granule positions always count 48 kHz samples
        skipped = ReadLe(&head[packet + 10], 2);
    } else {
        Fail(file, "an Ogg stream that is neither Vorbis nor Opus");
    }
    if (rate <= 0) Fail(file, "the Ogg stream declares no sample rate");

    const std::size_t tailStart = size > kTail ? size - kTail : 0;
    const std::vector<std::uint8_t> tail = readAt(tailStart, size - tailStart);
    // Searches backwards, so the first match is the stream's last page. In a 100-byte tail the
    // first offset tried is 73, the last one where a full header fits.
    for (std::size_t at = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; at-- > 0;) {
        // The serial number rules out pages of other streams in the same file.
        if (!isPage(tail, at) || ReadLe(&tail[at + 14], 4) != serial) continue;
        const std::uint64_t granule = ReadLe(&tail[at + 6], 8);
        if (granule == ~std::uint64_t{0}) continue;  // a page on which no packet ends
        // An Opus granule of 96312 with 312 skipped samples gives 96000 / 48000 = 2 seconds. The
        // comparison keeps the unsigned subtraction from wrapping.
        return static_cast<double>(granule > skipped ? granule - skipped : 0) / rate;
    }
    Fail(file, "the Ogg stream has no page with a sample position");
}

double WavDuration(const fs::path& file) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) Fail(file, std::string("cannot open the file: ") + SDL_GetError());
    // The 1 hands the file handle to SDL, which closes it on failure too. The samples are needed
    // just for their length and are freed at once.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) Fail(file, SDL_GetError());
    SDL_FreeWAV(buffer);
    return SecondsOf(length, wav.freq, wav.format, wav.channels);
}

}  // namespace

AudioClip::~AudioClip() {
    ReleaseSamples();
}

// Nulling the pointers makes a second call harmless: after the release at shutdown, the destructor
// finds nothing left to free once the mixer is closed.
void AudioClip::ReleaseSamples() {
    if (chunk_) Mix_FreeChunk(chunk_);
    if (stream_) Mix_FreeMusic(stream_);
    chunk_ = nullptr;
    stream_ = nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Load(const fs::path& file, std::string name, Mode mode) {
    const bool ogg = LowerExtension(file) == ".ogg";
    if (!mode.decode) {
        const double seconds = ogg ? OggDuration(file) : WavDuration(file);
        // With both pointers null the clip never calls the mixer. The constructor is private, so
        // std::make_shared cannot be used here.
        return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), seconds, nullptr, nullptr));
    }
    if (ogg) {
        const double seconds = OggDuration(file);
        // The limit itself still counts as short: at 10 seconds, a clip of exactly 10 is decoded
        // whole.
        if (seconds > mode.streamSeconds) {
            // The mixer reads and decodes the file as it plays it.
            SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
            if (!rw) Fail(file, std::string("cannot open the file: ") + SDL_GetError());
            Mix_Music* stream = Mix_LoadMUSType_RW(rw, MUS_OGG, 1);
            if (!stream) Fail(file, Mix_GetError());
            return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), seconds, nullptr, stream));
        }
    }
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) Fail(file, std::string("cannot open the file: ") + SDL_GetError());
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) Fail(file, Mix_GetError());
    // The mixer has converted the samples to its output format, so a chunk's byte count must be
    // divided by that format's frame size, not the file's.
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const double seconds = ogg ? OggDuration(file) : SecondsOf(chunk->alen, frequency, format, channels);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), seconds, chunk, nullptr));
}

}  // namespace engine
