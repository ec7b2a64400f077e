/*
 * Moves audio between float buffers and Ogg Vorbis, with libvorbis doing the coding. EncodeOgg
 * builds the file in memory: three header packets, then the samples in chunks, then an end mark,
 * with packets gathered into pages and pages appended to the output. DecodeOgg and OggChannels
 * both open files through OpenOgg, which admits one or two channels. Encoder and OpenOgg hold the
 * library's C state, so a throw after construction still releases it.
 */
#include "tools/synth/Ogg.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/synth/Wav.h"

namespace synth {
namespace {

// Owns the encoder's state for one stream.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // True once dsp, block and stream have been set up; until then the destructor must leave them
    // alone.
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // Clears in the reverse order of set-up: block depends on dsp and dsp on info, so info goes
    // last.
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would hold the same library pointers and free them twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// Copies at once, because a page only points into the stream's storage, which later calls reuse.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeOgg(const Audio& audio, float quality) {
    Encoder e;
    // Compares every sample, so a single differing one makes the file stereo.
    const bool mono = audio.left == audio.right;
    const int channels = mono ? 1 : 2;
    // If this throws, analysing is still false and the destructor clears only the info and the
    // comment.
    if (vorbis_encode_init_vbr(&e.info, channels, audio.sampleRate, quality) != 0)
        throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(audio.sampleRate) +
                                 " Hz at quality " + std::to_string(quality));
    vorbis_comment_add_tag(&e.comment, "ENCODER", "yamakaze-synth");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 0x59414D41);  // fixed serial: the same music gives the same bytes
    e.analysing = true;

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must begin with these three packets in this order: identification, comments,
    // codebooks.
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);  // audio starts on a fresh page

    // Takes out whatever the encoder has ready. It runs after each chunk so that finished packets
    // don't pile up, and it may yield nothing while the encoder is still collecting a block.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            // No packet is asked for here, since the bitrate stage on the next lines hands it out.
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                // pageout gives a page only when enough data has gathered; the leftover is forced
                // out by the flush at the end.
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) Append(out, page);
            }
        }
    };
    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0; at < audio.Frames(); at += kChunk) {
        // The last chunk is cut to what remains: 10000 frames go in as 4096, 4096 and 1808.
        const std::size_t frames = std::min(kChunk, audio.Frames() - at);
        // The buffer belongs to the encoder and has to be requested anew for each chunk, then
        // filled before the count is reported.
        float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(frames));
        for (std::size_t n = 0; n < frames; ++n) {
            buffer[0][n] = std::clamp(audio.left[at + n], -1.0f, 1.0f);
            if (!mono) buffer[1][n] = std::clamp(audio.right[at + n], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&e.dsp, static_cast<int>(frames));
        drain();
    }
    // A count of zero is what marks the end, and it lets the encoder release its last blocks, so
    // another drain has to follow. Empty audio goes straight here.
    vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);
    return out;
}

namespace {

struct OpenOgg {
    OggVorbis_File file;
    int channels = 0;
    long rate = 0;

    explicit OpenOgg(const std::filesystem::path& path) {
        if (ov_fopen(path.string().c_str(), &file) != 0)
            throw std::runtime_error(path.string() + ": not an Ogg Vorbis file");
        const vorbis_info* info = ov_info(&file, -1);
        // The destructor does not run when a constructor throws, so the file has to be cleared by
        // hand on this path.
        if (!info || (info->channels != 1 && info->channels != 2)) {
            ov_clear(&file);
            throw std::runtime_error(path.string() + ": not a mono or stereo stream");
        }
        channels = info->channels;
        rate = info->rate;
    }
    ~OpenOgg() { ov_clear(&file); }
    OpenOgg(const OpenOgg&) = delete;
    OpenOgg& operator=(const OpenOgg&) = delete;
};

}  // namespace

Audio DecodeOgg(const std::filesystem::path& path) {
    OpenOgg ogg(path);
    Audio audio;
    audio.sampleRate = static_cast<int>(ogg.rate);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // May return fewer frames than asked for. `pcm` points at the decoder's own buffers, so
        // the samples are copied before the next read; 0 means the end and a negative value an
        // error.
        const long frames = ov_read_float(&ogg.file, &pcm, 4096, &section);
        if (frames < 0) throw std::runtime_error(path.string() + ": damaged Vorbis data");
        if (frames == 0) break;
        audio.left.insert(audio.left.end(), pcm[0], pcm[0] + frames);
        // A mono stream has no second pointer to read, so the first channel is used twice.
        const float* right = ogg.channels == 2 ? pcm[1] : pcm[0];
        audio.right.insert(audio.right.end(), right, right + frames);
    }
    return audio;
}

int OggChannels(const std::filesystem::path& path) {
    // The temporary closes the file once the count has been copied out; no audio is decoded.
    return OpenOgg(path).channels;
}

void WriteOgg(const std::filesystem::path& path, const Audio& audio, float quality) {
    // Encoding finishes before the write starts, so a refused rate or quality throws with the
    // target untouched.
    const std::vector<std::uint8_t> bytes = EncodeOgg(audio, quality);
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace synth
