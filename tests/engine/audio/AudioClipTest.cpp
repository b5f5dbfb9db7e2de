/*
 * Checks how WAV and Ogg Vorbis bytes in memory become audio clips, and which errors damaged input
 * gives. Input files are built as byte vectors and then cut or patched at known offsets. `FromWav`
 * and `FromOgg` decode at once and return either a clip or nothing with a message in `error`.
 * `OpenOgg` can leave decoding until `LoadAudioData` or a background request asks for it, so
 * damage in the setup header appears later, through `loadState` and `loadError`.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <thread>

#include "tests/engine/audio/SoundFiles.h"

using engine::AudioClip;
using engine::AudioDataLoadState;
using testing_support::MakeWav;
using testing_support::PutLe16;
using testing_support::PutLe32;

namespace {

// Works on its own copy, so the caller's bytes stay intact. The Vorbis setup header begins with
// packet type 5 and "vorbis", 7 bytes, then a codebook count; the first codebook's three sync
// bytes follow at 8 to 10, and the last of them is inverted. If no setup header is found the bytes
// come back unchanged.
std::vector<uint8_t> WithDamagedSetup(std::vector<uint8_t> ogg) {
    const uint8_t setupStart[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    auto setup = std::search(ogg.begin(), ogg.end(), std::begin(setupStart), std::end(setupStart));
    if (setup != ogg.end()) setup[10] ^= 0xFF;  // the codebook's sync pattern
    return ogg;
}

TEST(AudioClipTest, ReadsPcmWavInEachSupportedLayout) {
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    struct Layout {
        int channels, bits;
    };
    for (const Layout layout : {Layout{1, 16}, Layout{2, 16}, Layout{1, 8}, Layout{2, 8}}) {
        std::string error;
        auto clip = AudioClip::FromWav(MakeWav(layout.channels, 22050, layout.bits, samples), "Hit", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), layout.channels);
        EXPECT_EQ(clip->frequency(), 22050);
        // `samples()` counts per channel: the six interleaved values are 6 frames in mono and 3 in
        // stereo. The length in seconds follows from that count, not from the size of `data()`.
        EXPECT_EQ(clip->samples(), 6 / layout.channels);
        EXPECT_FLOAT_EQ(clip->length(), (6.0f / static_cast<float>(layout.channels)) / 22050.0f);
        // Two quantisation steps of each depth: 2/128 for 8 bits and 2/32768 for 16. Full scale at
        // 1.0 needs this room, as the largest signed 16-bit value is 32767.
        const float tolerance = layout.bits == 8 ? 1.0f / 64 : 1.0f / 16384;
        for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(clip->data()[i], samples[i], tolerance) << i;
        EXPECT_EQ(clip->name(), "Hit");
    }
}

TEST(AudioClipTest, SkipsUnknownChunksAndTheirPadding) {
    std::vector<uint8_t> wav = MakeWav(1, 8000, 16, {0.5f, -0.5f});
    // Insert an odd-sized "LIST" chunk (3 bytes + 1 pad byte) before "data".
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where "data" begins: 12 bytes of RIFF header, then 8 + 16 bytes of format
    // chunk. The chunk states a size of 3 but takes up 4 bytes, since RIFF chunks start at even
    // offsets; a reader that ignores the pad byte would look for the next chunk one byte early.
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    // The RIFF size leaves out the first 8 bytes of the file and has to grow with the inserted
    // chunk, or the header would no longer match the file.
    PutLe32(wav, 4, static_cast<uint32_t>(wav.size() - 8));
    std::string error;
    auto clip = AudioClip::FromWav(wav, "x", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), 2);
}

TEST(AudioClipTest, RejectsTruncatedOrLyingHeadersWithAClearError) {
    // Two channels of 16 bits make 4 bytes a frame, so the 8 values are 4 frames or 16 bytes of
    // data after a 44-byte header.
    const std::vector<uint8_t> good = MakeWav(2, 44100, 16, std::vector<float>(8, 0.1f));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Each case starts from a fresh copy of the good file, so its error comes from the bytes that
    // its own patch changed.
    auto patched = [&](auto patch) {
        std::vector<uint8_t> bytes = good;
        patch(bytes);
        return bytes;
    };
    // Some patches break more than one rule, and the message must still name the root cause: six
    // channels also make the block size of 4 wrong, and a zero rate contradicts the byte rate. The
    // huge chunk size guards against overflow: 20 + 0xFFFFFFF0 wraps to 4 in 32 bits and would
    // seem to lie inside the file.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"cut inside the RIFF header", std::vector<uint8_t>(good.begin(), good.begin() + 10), "too short"},
        {"not RIFF", patched([](auto& b) { b[0] = 'X'; }), "not a RIFF/WAVE"},
        {"cut inside the samples", std::vector<uint8_t>(good.begin(), good.end() - 5), "truncated"},
        {"data size larger than the file",
         patched([](auto& b) { PutLe32(b, 40, 1000); }), "runs past the end"},
        {"huge chunk size", patched([](auto& b) { PutLe32(b, 16, 0xFFFFFFF0u); }), "runs past the end"},
        {"no data chunk", patched([](auto& b) { b[36] = 'x'; }), "no data chunk"},
        {"no format chunk", patched([](auto& b) { b[12] = 'x'; }), "no format chunk"},
        {"format chunk too short", patched([](auto& b) { PutLe32(b, 16, 12); }), "format chunk too short"},
        {"compressed format", patched([](auto& b) { PutLe16(b, 20, 2); }), "unsupported WAV format 2"},
        {"six channels", patched([](auto& b) { PutLe16(b, 22, 6); }), "unsupported channel count 6"},
        {"24-bit samples", patched([](auto& b) { PutLe16(b, 34, 24); }), "24 bits"},
        {"zero sample rate", patched([](auto& b) { PutLe32(b, 24, 0); }), "out of range"},
        {"block size lies", patched([](auto& b) { PutLe16(b, 32, 2); }), "block size 2"},
        {"byte rate lies", patched([](auto& b) { PutLe32(b, 28, 1234); }), "byte rate 1234"},
        {"half a frame of data",
         patched([](auto& b) {
             PutLe32(b, 40, 14);  // 3.5 frames of 4 bytes
             PutLe32(b, 4, static_cast<uint32_t>(b.size() - 8));
         }),
         "whole number"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left by the previous one cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "x", error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(AudioClipTest, DecodesOggVorbis) {
    for (int channels : {1, 2}) {
        std::string error;
        auto clip = AudioClip::FromOgg(testing_support::MakeSilentOgg(channels, 48000, 9, 1000), "Music", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), channels);
        EXPECT_EQ(clip->frequency(), 48000);
        // The same packets without a usable end position decode to 1024 frames, as the test of
        // opened clips shows, so 24 are cut off here.
        EXPECT_EQ(clip->samples(), 1000) << "trimmed to the last page's position";
        EXPECT_FLOAT_EQ(clip->length(), 1000.0f / 48000.0f);
    }
}

TEST(AudioClipTest, RejectsBrokenOggWithAClearError) {
    const std::vector<uint8_t> good = testing_support::MakeSilentOgg(1, 44100, 5, 512);
    const std::vector<uint8_t> damagedSetup = WithDamagedSetup(good);
    // Makes sure the setup header was found and changed; otherwise the damaged case would be a
    // good file.
    ASSERT_NE(damagedSetup, good);
    const std::vector<std::vector<uint8_t>> broken = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 40),
        damagedSetup,
        testing_support::MakeWav(1, 8000, 16, {0}),
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromOgg(broken[i], "x", error)) << i;
        EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos) << i << ": " << error;
    }
}

// Opening reads the pages' headers only; the samples come when asked for, the same as decoding
// at once would give. A stream whose last page gives no length is decoded at once to count it.
TEST(AudioClipTest, AnOpenedOggKnowsItsLengthAndDecodesWhenAsked) {
    struct Case {
        int channels;
        uint64_t lastPosition;
        int frames;
        AudioDataLoadState opened;
    };
    // An Ogg page position with all bits set means that no packet ends on that page, so it cannot
    // serve as the stream's length.
    const uint64_t kNoPosition = ~uint64_t(0);
    for (const Case c : {Case{1, 1000, 1000, AudioDataLoadState::Unloaded}, Case{2, 1000, 1000, AudioDataLoadState::Unloaded},
                         Case{1, kNoPosition, 1024, AudioDataLoadState::Loaded}}) {
        const std::vector<uint8_t> file = testing_support::MakeSilentOgg(c.channels, 48000, 9, c.lastPosition);
        std::string error;
        auto clip = AudioClip::OpenOgg(file, "Music", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 48000);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_EQ(clip->loadState(), c.opened);
        EXPECT_EQ(clip->data().empty(), c.opened == AudioDataLoadState::Unloaded);
        // Also has to succeed for the clip that opening has already decoded.
        ASSERT_TRUE(clip->LoadAudioData());
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
        auto decoded = AudioClip::FromOgg(file, "Music", error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(clip->data(), decoded->data());
        // `data()` holds interleaved values: 1000 frames in stereo are 2000 floats.
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(c.frames * c.channels));
    }
}

TEST(AudioClipTest, AStreamWhoseSetupIsDamagedOpensAndFailsWhenDecoded) {
    std::string error;
    auto clip = AudioClip::OpenOgg(WithDamagedSetup(testing_support::MakeSilentOgg(1, 44100, 5, 512)), "Hum", error);
    ASSERT_TRUE(clip) << error;
    // The length is known despite the damage, because it comes from the last page's position and
    // not from decoding.
    EXPECT_EQ(clip->samples(), 512);
    EXPECT_TRUE(clip->loadError().empty());
    // The second attempt shows that a failure is lasting: the state stays Failed, the message is
    // still there and no partial samples are left behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(clip->LoadAudioData());
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
        EXPECT_NE(clip->loadError().find("Ogg Vorbis"), std::string::npos) << clip->loadError();
        EXPECT_TRUE(clip->data().empty());
    }
}

TEST(AudioClipTest, TheDecodersWorkerLoadsClipsInTheBackground) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::string error;
    for (int channels : {1, 2, 1}) clips.push_back(AudioClip::OpenOgg(testing_support::MakeSilentOgg(channels, 22050, 9, 1000), "x", error));
    // A damaged clip goes in last, behind three good ones, to show that its failure reaches its
    // own state and leaves theirs alone.
    clips.push_back(AudioClip::OpenOgg(WithDamagedSetup(testing_support::MakeSilentOgg(1, 22050, 5, 512)), "Hum", error));
    for (const auto& clip : clips) {
        ASSERT_TRUE(clip) << error;
        clip->LoadAudioDataInBackground();
        clip->LoadAudioDataInBackground();  // asked twice, decoded once
        // The request itself changes the state before it returns, so a caller can tell a requested
        // clip from an untouched one. The exact state is left open because the worker may already
        // have finished.
        EXPECT_NE(clip->loadState(), AudioDataLoadState::Unloaded);
    }
    const auto settled = [](const std::shared_ptr<AudioClip>& clip) {
        return clip->loadState() == AudioDataLoadState::Loaded || clip->loadState() == AudioDataLoadState::Failed;
    };
    // Polls for at most 500 * 10 ms, about 5 s, and stops as soon as each clip is Loaded or
    // Failed. A worker that hangs thus ends in failed checks below and not in an endless wait.
    for (int i = 0; i < 500 && !std::all_of(clips.begin(), clips.end(), settled); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(clips[i]->loadState(), AudioDataLoadState::Loaded) << i;
        EXPECT_EQ(clips[i]->data().size(), 1000u * static_cast<size_t>(clips[i]->channels())) << i;
    }
    EXPECT_EQ(clips[3]->loadState(), AudioDataLoadState::Failed);
}

}  // namespace
