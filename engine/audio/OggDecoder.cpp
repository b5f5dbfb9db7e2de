// Ogg Vorbis clips through stb_vorbis (the library is linked, not compiled in here).
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// The decoder reads from `bytes` without copying them, so they must outlive the returned stream,
// which the caller closes. Its length parameter is an int, hence the size limit.
stb_vorbis* Open(const std::vector<uint8_t>& bytes, std::string& error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "file too large";
        return nullptr;
    }
    int code = 0;
    stb_vorbis* stream = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!stream) error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
    return stream;
}

// Little-endian; each byte is widened before the shift so that a high top byte does not land in an
// int's sign bit.
uint32_t IdHeaderU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct OggFacts {
    int channels = 0;
    int frequency = 0;
    uint64_t frames = 0;
};

// Walks the Ogg pages without decoding anything: the first packet (Vorbis identification) gives
// the channels and rate, the last page with a position gives the length. Opening the stream with
// the decoder would also build its codebooks, which costs as much as decoding a short sound.
bool ReadOggFacts(const std::vector<uint8_t>& bytes, OggFacts& facts) {
    const uint64_t kNoPosition = ~uint64_t(0);
    size_t at = 0;
    bool first = true;
    // A page header has 27 fixed bytes; a shorter remainder at the end of the file is ignored.
    while (at + 27 <= bytes.size()) {
        const uint8_t* page = bytes.data() + at;
        if (page[0] != 'O' || page[1] != 'g' || page[2] != 'g' || page[3] != 'S' || page[4] != 0) return false;
        const size_t segments = page[26];
        if (at + 27 + segments > bytes.size()) return false;
        // The body length is the sum of the segment table: two entries of 255 and 45 give 300, so
        // the next page starts 27 + 2 + 300 = 329 bytes on.
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += page[27 + i];
        const size_t start = at + 27 + segments;
        if (start + body > bytes.size()) break;  // a cut last page counts for nothing
        if (first) {
            const uint8_t* id = bytes.data() + start;
            // The length test comes first because it covers the fixed offsets read from the packet
            // here and below.
            if (body < 30 || id[0] != 1 || std::string(reinterpret_cast<const char*>(id) + 1, 6) != "vorbis" ||
                IdHeaderU32(id + 7) != 0)
                return false;
            facts.channels = id[11];
            facts.frequency = static_cast<int>(IdHeaderU32(id + 12));
            first = false;
        }
        uint64_t position = 0;
        // The position is stored little-endian in bytes 6 to 13, so the loop starts from the
        // highest byte.
        for (int i = 7; i >= 0; --i) position = position << 8 | page[6 + i];
        // All bits set means that no packet ends on this page; the earlier position then stands.
        if (position != kNoPosition) facts.frames = position;
        at = start + body;
    }
    // Fails for input without a complete page, and for a rate above INT_MAX, which the cast made
    // negative.
    return !first && facts.frequency > 0;
}

}  // namespace

// Appends interleaved floats to `samples`. A set `stop` flag gives false with an empty error,
// which tells a cancelled decode from a failed one; `stop` may be null.
bool DecodeOggSamples(const std::vector<uint8_t>& ogg, int channels, const std::atomic<bool>* stop,
                      std::vector<float>& samples, std::string& error) {
    stb_vorbis* stream = Open(ogg, error);
    if (!stream) return false;
    std::vector<float> buffer(4096 * static_cast<size_t>(channels));
    bool stopped = false;
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            stopped = true;
            break;
        }
        // The size is passed in floats but the result counts frames: with two channels, 4096
        // frames fill 8192 floats.
        const int frames = stb_vorbis_get_samples_float_interleaved(stream, channels, buffer.data(),
                                                                    static_cast<int>(buffer.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(frames) * channels);
    }
    // Has to be read before the close frees the stream.
    const int streamError = stb_vorbis_get_error(stream);
    stb_vorbis_close(stream);
    if (stopped) {
        error.clear();
        return false;
    }
    // Damage counts as failure only when nothing was decoded; otherwise the samples before it are
    // kept and the call succeeds.
    if (streamError != VORBIS__no_error && streamError != VORBIS_need_more_data && samples.empty()) {
        error = "the Ogg Vorbis stream is damaged (decoder error " + std::to_string(streamError) + ")";
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> AudioClip::OpenOgg(std::vector<uint8_t> bytes, std::string name, std::string& error) {
    OggFacts facts;
    if (!ReadOggFacts(bytes, facts) || facts.frames == 0 || facts.frames > uint64_t(INT_MAX)) {
        // Not plainly laid out, or no length to go by: the decoder says what is wrong, or counts.
        stb_vorbis* stream = Open(bytes, error);
        if (!stream) return nullptr;
        facts.channels = stb_vorbis_get_info(stream).channels;
        facts.frequency = static_cast<int>(stb_vorbis_get_info(stream).sample_rate);
        stb_vorbis_close(stream);
        // Zero selects the full decode below, whatever the page walk had found.
        facts.frames = 0;
    }
    if (facts.channels < 1 || facts.channels > 2) {
        error = "unsupported channel count " + std::to_string(facts.channels) + " (mono or stereo only)";
        return nullptr;
    }
    // With no length known in advance, the samples are decoded now and counted.
    if (facts.frames == 0) {
        std::vector<float> samples;
        if (!DecodeOggSamples(bytes, facts.channels, nullptr, samples, error)) return nullptr;
        return std::make_shared<AudioClip>(std::move(name), facts.channels, facts.frequency, std::move(samples));
    }
    const size_t frames = static_cast<size_t>(facts.frames);
    // The usual path: the clip takes over the compressed bytes and the frame count, with no sample
    // decoded here.
    auto data = std::make_shared<AudioData>(std::move(bytes), facts.channels, frames);
    return std::make_shared<AudioClip>(std::move(name), facts.channels, facts.frequency, frames, std::move(data));
}

// Copies the bytes, so the caller's buffer need not outlive the call, and decodes before
// returning, so a damaged stream shows up here as null with an error.
std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    std::shared_ptr<AudioClip> clip = OpenOgg(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(name), error);
    if (clip && !clip->LoadAudioData()) {
        error = clip->loadError();
        return nullptr;
    }
    return clip;
}

}  // namespace engine
