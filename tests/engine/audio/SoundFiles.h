#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

/// A RIFF/WAVE file of PCM samples (interleaved, in -1..1), written as a recorder would.
std::vector<uint8_t> MakeWav(int channels, int frequency, int bits, const std::vector<float>& samples);

/// An Ogg Vorbis file of silence made with the smallest setup a decoder accepts: `packets`
/// short blocks of 256 samples (each after the first adds 128 frames), the last page's granule
/// position giving the length in frames.
std::vector<uint8_t> MakeSilentOgg(int channels, int frequency, int packets, uint64_t frames);

/// Writes little-endian numbers into a byte buffer, for patching headers in tests.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void PutLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t value);

}  // namespace testing_support
