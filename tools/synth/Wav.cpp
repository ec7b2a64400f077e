/*
 * Turns a stereo buffer into WAV bytes in memory, then puts them on disk in one go. Encoding
 * finishes before any file is opened, so the file writer handles plain bytes and knows nothing of
 * audio. It fills a neighbouring temporary file and renames it to the final path only after a
 * successful close.
 */
#include "tools/synth/Wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace synth {
namespace {

// Low byte first, as WAV requires. Shifting makes this independent of the machine's byte order:
// 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Scaling by 32767 keeps both ends symmetric, so -32768 is never produced. The clamp must come
// first, or loud samples would not fit in 16 bits.
std::int16_t ToPcm(float x) {
    return static_cast<std::int16_t>(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Audio& audio) {
    constexpr std::uint16_t kChannels = 2, kBits = 16;
    constexpr std::uint16_t kBlock = kChannels * kBits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(audio.Frames() * kBlock);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // A RIFF size leaves out its own 8-byte tag and size field: 44 header bytes less 8 is 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, kChannels);
    Put32(out, static_cast<std::uint32_t>(audio.sampleRate));
    Put32(out, static_cast<std::uint32_t>(audio.sampleRate) * kBlock);
    Put16(out, kBlock);
    Put16(out, kBits);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::size_t n = 0; n < audio.Frames(); ++n) {
        // The cast keeps the bit pattern, so -1 is stored as 0xFFFF. Left comes before right in
        // each 4-byte frame.
        Put16(out, static_cast<std::uint16_t>(ToPcm(audio.left[n])));
        Put16(out, static_cast<std::uint16_t>(ToPcm(audio.right[n])));
    }
    return out;
}

void WriteFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size) {
    const std::filesystem::path temporary = path.string() + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + temporary.string() + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    // Saved now because fclose may change errno.
    const int writeError = errno;
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // flushes buffered bytes, so a full disk may show up only here.
    if (std::fclose(file) != 0 || !written) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("cannot write " + temporary.string() + ": " +
                                 std::strerror(written ? errno : writeError));
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        throw std::runtime_error("cannot move " + temporary.string() + " to " + path.string() + ": " +
                                 error.message());
}

void WriteWav(const std::filesystem::path& path, const Audio& audio) {
    const std::vector<std::uint8_t> bytes = EncodeWav(audio);
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace synth
