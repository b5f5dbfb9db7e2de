/*
 * Builds small WAV and Ogg Vorbis files in memory, so that tests need no sound files of their own.
 * The WAV writer appends a fixed header and then the converted samples. The Ogg writer assembles
 * the three Vorbis headers and a run of silent audio packets, packing the setup header bit by bit,
 * and wraps them in pages that each carry their own checksum. Sizes and checksums are derived from
 * the content, so the result is well formed until a test damages it.
 */
#include "tests/engine/audio/SoundFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace testing_support {
namespace {

// Copies up to the terminating zero, which is left out, so the text itself cannot contain a zero
// byte.
void Append(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }
void AppendLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Vorbis packs fields least significant bit first.
class BitWriter {
public:
    // Appends the low `bits` bits of the value, at most 32. A new byte is opened only when the
    // last one is full, so fields run across bytes: from a byte boundary, Put(0, 5) and Put(7, 4)
    // give 0xE0, 0x00.
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (_used == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(1 << _used);
            _used = (_used + 1) % 8;
        }
    }
    std::vector<uint8_t> bytes;

private:
    int _used = 0;
};

// Ogg's checksum takes the high bit first, starts at 0 and inverts nothing at the end, so the
// common zlib CRC-32 gives other values. The page's own CRC field must be zero while this runs.
uint32_t OggCrc(const std::vector<uint8_t>& page) {
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Writes whole packets as one page. The segment count is a single byte, so the packets together
// may need at most 255 lacing values.
void AppendPage(std::vector<uint8_t>& file, const std::vector<std::vector<uint8_t>>& packets, uint8_t type,
                uint64_t granule, uint32_t sequence) {
    std::vector<uint8_t> page;
    Append(page, "OggS");
    page.push_back(0);
    page.push_back(type);
    AppendLe(page, granule, 8);
    AppendLe(page, 0x50415241, 4);  // stream serial number
    AppendLe(page, sequence, 4);
    AppendLe(page, 0, 4);  // CRC, filled below
    std::vector<uint8_t> lacing;
    for (const auto& packet : packets) {
        size_t left = packet.size();
        // A value below 255 ends a packet. 600 bytes become 255, 255, 90, and exactly 255 become
        // 255, 0; without that 0 the packet would seem to go on.
        while (left >= 255) {
            lacing.push_back(255);
            left -= 255;
        }
        lacing.push_back(static_cast<uint8_t>(left));
    }
    page.push_back(static_cast<uint8_t>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    for (const auto& packet : packets) page.insert(page.end(), packet.begin(), packet.end());
    const uint32_t crc = OggCrc(page);
    // The CRC sits at 4 + 1 + 1 + 8 + 4 + 4 = 22, after the signature, version, type, granule,
    // serial and sequence.
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    file.insert(file.end(), page.begin(), page.end());
}

// Counts and lengths are stored minus one, so many of the zeros below mean one. Two codewords of
// length 1 fill the code tree completely. Field order and widths are the format itself: one wrong
// width shifts everything after it.
std::vector<uint8_t> SetupPacket() {
    BitWriter w;
    for (char c : std::string("\x05vorbis")) w.Put(static_cast<uint8_t>(c), 8);
    w.Put(0, 8);                   // one codebook:
    w.Put(0x564342, 24);           //   sync
    w.Put(1, 16);                  //   dimensions
    w.Put(2, 24);                  //   entries
    w.Put(0, 1);                   //   not ordered
    w.Put(0, 1);                   //   not sparse
    w.Put(0, 5);                   //   entry 0: length 1
    w.Put(0, 5);                   //   entry 1: length 1
    w.Put(0, 4);                   //   no lookup
    w.Put(0, 6), w.Put(0, 16);     // one time-domain placeholder
    w.Put(0, 6), w.Put(1, 16);     // one floor of type 1:
    w.Put(0, 5);                   //   no partitions
    w.Put(0, 2);                   //   multiplier 1
    w.Put(7, 4);                   //   range 128
    w.Put(0, 6), w.Put(0, 16);     // one residue of type 0:
    w.Put(0, 24), w.Put(0, 24);    //   begin, end
    w.Put(0, 24);                  //   partition size 1
    w.Put(0, 6);                   //   one classification
    w.Put(0, 8);                   //   class book 0
    w.Put(0, 3), w.Put(0, 1);      //   no cascade
    w.Put(0, 6), w.Put(0, 16);     // one mapping of type 0:
    w.Put(0, 1), w.Put(0, 1);      //   one submap, no coupling
    w.Put(0, 2);                   //   reserved
    w.Put(0, 8), w.Put(0, 8), w.Put(0, 8);  // submap: time, floor 0, residue 0
    w.Put(0, 6);                   // one mode:
    w.Put(0, 1), w.Put(0, 16), w.Put(0, 16), w.Put(0, 8);  // short block, window, transform, mapping
    w.Put(1, 1);                   // framing
    return w.bytes;
}

}  // namespace

// Overwrites in place and does not grow the buffer, so at + 4 must not exceed its size.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    for (int i = 0; i < 2; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// `bits` must be 8 or 16. The samples are interleaved, so their number should be a multiple of
// `channels`.
std::vector<uint8_t> MakeWav(int channels, int frequency, int bits, const std::vector<float>& samples) {
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bits / 8));
    std::vector<uint8_t> out;
    Append(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    AppendLe(out, 36 + dataSize, 4);
    Append(out, "WAVE");
    Append(out, "fmt ");
    AppendLe(out, 16, 4);
    AppendLe(out, 1, 2);
    AppendLe(out, static_cast<uint64_t>(channels), 2);
    AppendLe(out, static_cast<uint64_t>(frequency), 4);
    AppendLe(out, static_cast<uint64_t>(frequency) * blockAlign, 4);
    AppendLe(out, blockAlign, 2);
    AppendLe(out, static_cast<uint64_t>(bits), 2);
    Append(out, "data");
    AppendLe(out, dataSize, 4);
    for (float sample : samples) {
        const float s = std::clamp(sample, -1.0f, 1.0f);
        // 8-bit WAV is unsigned around 128: -1, 0 and 1 become 1, 128 and 255. 16-bit is signed,
        // and 1 becomes 32767.
        if (bits == 8) out.push_back(static_cast<uint8_t>(std::lround(s * 127.0f) + 128));
        else AppendLe(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))), 2);
    }
    return out;
}

std::vector<uint8_t> MakeSilentOgg(int channels, int frequency, int packets, uint64_t frames) {
    std::vector<uint8_t> identification;
    Append(identification, "\x01vorbis");
    AppendLe(identification, 0, 4);  // version
    identification.push_back(static_cast<uint8_t>(channels));
    AppendLe(identification, static_cast<uint64_t>(frequency), 4);
    identification.insert(identification.end(), 12, 0);  // bit rates
    // Each half holds a power of two: 2^8 = 256 and 2^11 = 2048.
    identification.push_back(8 | (11 << 4));  // block sizes 256 and 2048
    identification.push_back(1);
    std::vector<uint8_t> comment;
    Append(comment, "\x03vorbis");
    AppendLe(comment, 0, 4);  // vendor
    AppendLe(comment, 0, 4);  // no comments
    comment.push_back(1);

    std::vector<uint8_t> file;
    // Vorbis wants the identification header alone on the first page; 0x02 marks the start of the
    // stream and 0x04 below its end.
    AppendPage(file, {identification}, 0x02, 0, 0);
    AppendPage(file, {comment, SetupPacket()}, 0x00, 0, 1);
    // Each audio packet: audio type bit, then one "floor unused" bit per channel: silence.
    std::vector<std::vector<uint8_t>> audio(static_cast<size_t>(packets), std::vector<uint8_t>{0});
    // The granule position cuts the end: 9 packets decode to 8 * 128 = 1024 frames, and 1000 here
    // drops the last 24.
    AppendPage(file, audio, 0x04, frames, 2);
    return file;
}

}  // namespace testing_support
