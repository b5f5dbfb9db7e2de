// AudioClip::FromWav: a RIFF/WAVE reader that trusts no size in the header.
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxFrequency = 384000;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Unprintable bytes become '?' so that a damaged chunk id can go into an error message.
std::string FourCc(const uint8_t* p) {
    std::string id(reinterpret_cast<const char*>(p), 4);
    for (char& c : id)
        if (c < 32 || c > 126) c = '?';
    return id;
}

struct WavFormat {
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t frequency = 0, byteRate = 0;
};

// Checks the format chunk against what this reader supports and against itself.
bool CheckFormat(const WavFormat& f, std::string& error) {
    // The order matters: channels, sample size and rate are bounded before they are multiplied.
    // The largest byte rate is then 384000 * 4 = 1536000, which fits in 32 bits, and a format that
    // passes has a block size of at least 1.
    if (f.tag != kFormatPcm) {
        error = "unsupported WAV format " + std::to_string(f.tag) + " (only PCM is read)";
    } else if (f.channels != 1 && f.channels != 2) {
        error = "unsupported channel count " + std::to_string(f.channels) + " (mono or stereo only)";
    } else if (f.bits != 8 && f.bits != 16) {
        error = "unsupported sample size of " + std::to_string(f.bits) + " bits (8 or 16 only)";
    } else if (f.frequency == 0 || f.frequency > kMaxFrequency) {
        error = "sample rate " + std::to_string(f.frequency) + " Hz is out of range";
    } else if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                " channels of " + std::to_string(f.bits) + " bits";
    } else if (f.byteRate != f.frequency * f.blockAlign) {
        error = "byte rate " + std::to_string(f.byteRate) + " does not match " + std::to_string(f.frequency) +
                " Hz of " + std::to_string(f.blockAlign) + "-byte frames";
    } else {
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name, std::string& error) {
    const uint8_t* file = bytes.data();
    const size_t size = bytes.size();
    if (size < 12) {
        error = "too short for a WAV file (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    if (std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    // The size field leaves out the first 8 bytes. The sum is made in 64 bits because a field near
    // 4294967295 would wrap to a small number and pass the test below.
    const uint64_t riffEnd = uint64_t(Le32(file + 4)) + 8;
    if (riffEnd > size) {
        error = "truncated: the header announces " + std::to_string(riffEnd) + " bytes, the file has " +
                std::to_string(size);
        return nullptr;
    }

    WavFormat format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    // Each turn needs a whole 8-byte chunk header. Checks on the format wait until after the loop,
    // so the format chunk may also follow the data.
    for (uint64_t at = 12; at + 8 <= riffEnd;) {
        const uint8_t* chunk = file + at;
        const uint32_t chunkSize = Le32(chunk + 4);
        // `at` is 64 bits wide, so this sum cannot wrap for a huge chunk size.
        if (at + 8 + chunkSize > riffEnd) {
            error = "chunk '" + FourCc(chunk) + "' of " + std::to_string(chunkSize) + " bytes runs past the end of the file";
            return nullptr;
        }
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16) {
                error = "format chunk too short (" + std::to_string(chunkSize) + " bytes)";
                return nullptr;
            }
            // The values follow the order of WavFormat's members, not of the file, where the rates
            // come before the block size.
            format = {Le16(body), Le16(body + 2), Le16(body + 12), Le16(body + 14), Le32(body + 4), Le32(body + 8)};
            // The real format tag is the first two bytes of the GUID, so PCM in an extensible
            // header is accepted too.
            if (format.tag == kFormatExtensible && chunkSize >= 40) format.tag = Le16(body + 24);  // sub-format GUID
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            // The first data chunk counts and later ones are skipped, whereas a later format chunk
            // replaces an earlier one.
            data = body;
            dataSize = chunkSize;
        }
        // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + uint64_t(chunkSize) + (chunkSize & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) {
        error = "no format chunk";
        return nullptr;
    }
    if (!data) {
        error = "no data chunk";
        return nullptr;
    }
    if (!CheckFormat(format, error)) return nullptr;
    // Must follow CheckFormat, which rules out a block size of 0.
    if (dataSize % format.blockAlign != 0) {
        error = "data size " + std::to_string(dataSize) + " is not a whole number of " +
                std::to_string(format.blockAlign) + "-byte frames";
        return nullptr;
    }

    // Counts single samples, not frames: 8 bytes of 16-bit stereo are 4 samples in 2 frames. An
    // empty data chunk gives a clip without samples.
    const size_t count = dataSize / (format.bits / 8);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0; 16-bit ones
        // are signed, so -32768 becomes -1 and 32767 just under 1.
        samples[i] = format.bits == 8 ? (static_cast<float>(data[i]) - 128.0f) / 128.0f
                                      : static_cast<float>(static_cast<int16_t>(Le16(data + 2 * i))) / 32768.0f;
    }
    return std::make_shared<AudioClip>(std::move(name), format.channels, static_cast<int>(format.frequency),
                                       std::move(samples));
}

}  // namespace engine
