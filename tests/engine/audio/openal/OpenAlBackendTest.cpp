/*
 * Runs the OpenAL back end against OpenAL Soft's null driver and checks that its voices keep the
 * same contract as the null back end's. Tests start voices with Play, call Advance as a frame
 * would, and ask IsAlive and Time for the result. The device plays in real time on its own, so
 * they wait by sleeping and compare positions with a tolerance. Where no device opens, the tests
 * that need one are skipped.
 */
#include "engine/audio/openal/OpenAlBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TestWorld.h"

using engine::AudioClip;
using engine::OpenAlBackend;

namespace {

// OpenAL Soft's own null driver: a real device that mixes into nothing, as on a machine
// without a sound card.
std::unique_ptr<OpenAlBackend> OpenNullDevice(std::string& error) {
    // Must be set before the device is opened, or OpenAL Soft could pick a real sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return OpenAlBackend::Open(error);
}

TEST(OpenAlBackendTest, VoicesPlayPauseSeekAndEndLikeTheNullBackEnd) {
    std::string error;
    auto backend = OpenNullDevice(error);
    // This stays in the test body because GTEST_SKIP returns only from the function it stands in.
    if (!backend) GTEST_SKIP() << "no OpenAL device: " << error;

    // 88200 frames at 44100 Hz last 2 s, so both the start at 0.5 and the seek to 1.5 lie inside
    // the clip.
    auto music = AudioClip::Create("Music", 44100 * 2, 2, 44100);
    engine::VoiceSettings loud;
    loud.loop = true;
    const engine::VoiceId voice = backend->Play(music, 0.5, loud);
    // Play answers 0 when there is no voice to hand out, as for the empty clip at the end.
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->IsAlive(voice));
    EXPECT_NEAR(backend->Time(voice), 0.5, 0.05);
    backend->SetPaused(voice, true);
    backend->Advance(0.1);
    EXPECT_TRUE(backend->IsAlive(voice)) << "a paused voice has not ended";
    backend->Seek(voice, 1.5);
    EXPECT_NEAR(backend->Time(voice), 1.5, 0.05);
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsAlive(voice));
    EXPECT_EQ(backend->Time(voice), 0);

    const engine::VoiceId blip = backend->Play(AudioClip::Create("Blip", 441, 1, 44100), 0, {});
    ASSERT_NE(blip, 0u);
    // The blip lasts 441 / 44100 = 10 ms. The loop leaves as soon as it has ended and gives up
    // after about 0.5 s.
    for (int i = 0; i < 50 && backend->IsAlive(blip); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        backend->Advance(0.01);
    }
    EXPECT_FALSE(backend->IsAlive(blip)) << "a clip that does not loop ends by itself";
    EXPECT_EQ(backend->Play(AudioClip::Create("Empty", 0, 1, 44100), 0, {}), 0u);
}

TEST(OpenAlBackendTest, WithoutASoundDeviceTheNullBackEndTakesOverWithOneLogLine) {
    testing_support::LogCapture log;
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    auto factory = OpenAlBackend::DeviceBackendFactory();
    auto first = factory();
    // The same factory is asked twice; both calls fall back, but only one line may be logged.
    auto second = factory();
    // Put back before the checks, so that later tests in this process find the null driver again.
    setenv("ALSOFT_DRIVERS", "null", 1);
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(first.get()), nullptr);
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(second.get()), nullptr);
    EXPECT_EQ(log.Count("Sound is off: no sound device (null audio back end)"), 1);
}

// A clip still encoded is decoded on the worker; its voice answers as alive from Play and starts
// sounding at the first Advance after the samples are there. One that cannot be decoded ends,
// with one error for the clip, and is not played again.
TEST(OpenAlBackendTest, AVoiceWaitsForItsClipToBeDecodedWithoutHoldingTheCaller) {
    std::string error;
    auto backend = OpenNullDevice(error);
    if (!backend) GTEST_SKIP() << "no OpenAL device: " << error;
    testing_support::LogCapture log;
    auto hum = AudioClip::OpenOgg(testing_support::MakeSilentOgg(1, 4000, 9, 1000), "Hum", error);
    std::vector<uint8_t> damaged = testing_support::MakeSilentOgg(1, 4000, 9, 1000);
    // The file has 200 bytes, so this flips byte 120, the 18th of the setup packet. It holds the
    // upper bits of entry 1's length and the lookup type, which turns from 0 into 15. The other
    // headers stay intact, so opening still succeeds and only decoding fails.
    damaged[damaged.size() / 2 + 20] ^= 0xFF;  // inside the setup's codebook
    auto broken = AudioClip::OpenOgg(damaged, "Broken", error);
    ASSERT_TRUE(hum && broken) << error;
    engine::VoiceSettings looping;
    // The hum is only 1000 / 4000 = 0.25 s long; looping keeps it from ending by itself during the
    // wait.
    looping.loop = true;
    const engine::VoiceId voice = backend->Play(hum, 0.1, looping);
    const engine::VoiceId lost = backend->Play(broken, 0, looping);
    ASSERT_NE(voice, 0u);
    ASSERT_NE(lost, 0u);
    EXPECT_TRUE(backend->IsAlive(voice));
    // Until the samples are there, the voice reports the start position it was given.
    EXPECT_NEAR(backend->Time(voice), 0.1, 1e-6);
    // Waits up to about 5 s for the worker to settle both clips. Advance is not called meanwhile,
    // so the single call below is the one that meets the finished states.
    for (int i = 0; i < 500 && (hum->loadState() != engine::AudioDataLoadState::Loaded ||
                                broken->loadState() != engine::AudioDataLoadState::Failed); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(hum->loadState(), engine::AudioDataLoadState::Loaded);
    ASSERT_EQ(broken->loadState(), engine::AudioDataLoadState::Failed);
    backend->Advance(0.01);
    EXPECT_TRUE(backend->IsAlive(voice));
    EXPECT_GE(backend->Time(voice), 0.1 - 1e-3);
    EXPECT_FALSE(backend->IsAlive(lost));
    // The failure is remembered: a new Play is refused at once and the error is not logged again.
    EXPECT_EQ(backend->Play(broken, 0, {}), 0u);
    EXPECT_EQ(log.Count("Cannot play the sound Broken", engine::LogLevel::Error), 1);
}

}  // namespace
