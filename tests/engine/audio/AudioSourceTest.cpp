/*
 * Drives an AudioSource through a test world on the null back end and checks its state, position
 * and gain. A test sets the source up, steps the world, then looks from both sides: at what the
 * source reports and at the voices the back end holds. Changes to settings reach a voice only when
 * a frame ends, so a step has to come between setting a value and reading it from the back end.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioRolloffMode;
using engine::AudioSource;

namespace {

// Each test starts with a source that holds a 1 s clip and is not playing. The member initializer
// makes the clip before the constructor body hands it to the source.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        source = world.Create("Speaker")->AddComponent<AudioSource>();
        source->setClip(second);
    }
    engine::NullAudioBackend& backend() {
        // The cast to a reference throws std::bad_cast if the world runs on another back end, so a
        // wrong setup cannot pass unnoticed.
        return dynamic_cast<engine::NullAudioBackend&>(world.world().GetSystem<engine::AudioSystem>().backend());
    }
    // 0.125 is a power of two, so the multiples of it used by the tests add up exactly in floating
    // point.
    void Step(double seconds) { world.StepSeconds(seconds, 0.125); }

    testing_support::TestWorld world;
    std::shared_ptr<AudioClip> second = AudioClip::Create("Second", 1000, 1, 1000);  // 1 s
    AudioSource* source;
};

TEST_F(AudioSourceTest, PlaysInRealTimeAndStopsAtTheEnd) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    engine::Time::setTimeScale(0);  // a full-screen ad: the sound plays on
    Step(0.5);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    // 0.5 + 0.625 = 1.125 s, past the end of the 1 s clip.
    Step(0.625);
    EXPECT_FALSE(source->isPlaying());
    // Ending by itself also rewinds: the position is 0, not the clip's length.
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseResumesFromIt) {
    source->Play();
    Step(0.25);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Twice the clip's length, so a position that still moved would run past the end.
    Step(2);
    EXPECT_NEAR(source->time(), 0.25f, 1e-4f) << "a paused source stands still, even past its end";
    source->Pause();  // twice is once
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    Step(0.5);
    EXPECT_NEAR(source->time(), 0.75f, 1e-4f);
    source->UnPause();  // not paused: nothing
    EXPECT_NEAR(source->time(), 0.75f, 1e-4f);
    // The paused voice is kept and continued; a second start would mean that UnPause had made a
    // new one.
    EXPECT_EQ(backend().startCount(), 1) << "resuming starts nothing new";
}

TEST_F(AudioSourceTest, PlayRestartsEvenWhenPausedAndStopForgetsThePause) {
    source->Play();
    Step(0.5);
    source->Pause();
    // Play on a paused source starts over from 0 instead of resuming at 0.5, and the old voice
    // must not stay beside the new one.
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(backend().voices().size(), 1u);

    Step(0.25);
    source->Pause();
    source->Stop();
    // Stop has cleared the pause, so there is nothing left to resume.
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    Step(0.25);
    EXPECT_FALSE(source->isPlaying());

    source->Pause();  // pausing a stopped source does nothing either
    source->UnPause();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopsWrapAndPitchScalesTheSpeed) {
    source->loop = true;
    source->pitch = 2;
    source->Play();
    Step(1.25);  // 2.5 s of clip at double speed
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    source->loop = false;  // takes effect at the end of the frame
    // The position is 0.5 and 0.25 s at double speed adds 0.5, so the clip arrives exactly at its
    // end, with looping already off.
    Step(0.25);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapFollowPauseAndEndByThemselves) {
    source->volume = 0.5f;
    auto shortClip = AudioClip::Create("Blip", 250, 1, 1000);  // 0.25 s
    source->PlayOneShot(shortClip, 0.5f);
    Step(0.125);
    source->PlayOneShot(shortClip);
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_TRUE(source->isPlaying()) << "one-shots count as playing";
    ASSERT_EQ(backend().voices().size(), 2u);
    // The source's volume times the one-shot's own scale: 0.5 * 0.5 = 0.25. The second shot uses
    // the default scale and gets 0.5.
    EXPECT_FLOAT_EQ(backend().voices()[0].settings.gain, 0.25f);
    EXPECT_FLOAT_EQ(backend().voices()[1].settings.gain, 0.5f);
    EXPECT_FALSE(backend().voices()[0].settings.loop);

    source->Pause();
    Step(1);
    EXPECT_EQ(source->oneShotCount(), 2);
    source->UnPause();
    // The first shot had played 0.125 s before the pause and the second nothing, so this step ends
    // only the first and the next one ends the second.
    Step(0.125);
    EXPECT_EQ(source->oneShotCount(), 1);
    Step(0.125);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseStandsEverythingStillButKeepsPlaying) {
    source->Play();
    AudioListener::setPause(true);
    Step(0.5);
    // Unlike the source's own Pause, the listener's pause leaves isPlaying true; only the position
    // stands still.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    AudioListener::setPause(false);
    Step(0.25);
    EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
}

TEST_F(AudioSourceTest, PlaysOnEnableAndStopsOnDisable) {
    engine::GameObject* object = world.Create("Music");
    // The object is inactive while the component is added, so enabling happens only once the clip
    // is set.
    object->SetActive(false);
    auto* music = object->AddComponent<AudioSource>();
    music->setClip(second);
    object->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    object->SetActive(false);
    EXPECT_FALSE(music->isPlaying());

    testing_support::LogCapture log;
    music->Play();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(log.Count("disabled audio source"), 1);
}

// With minimum 2 and maximum 10, linear at 6 is (10 - 6) / (10 - 2) = 0.5. Logarithmic is minimum
// / distance, 2 / 4 = 0.5, and stops falling at the maximum: 40 counts as 10 and gives 0.2. The
// custom curve is read at distance / maximum, so 2.5 reads it at 0.25, halfway down to its end at
// 0.5.
TEST_F(AudioSourceTest, DistanceRollOffFollowsItsModeAndSpatialBlend) {
    struct Case {
        AudioRolloffMode mode;
        float distance;
        float expected;
    };
    source->minDistance = 2;
    source->maxDistance = 10;
    source->customRolloffCurve = engine::KeyframeCurve::Linear(0, 1, 0.5f, 0);  // silent from 5 m
    const Case cases[] = {
        {AudioRolloffMode::Linear, 1, 1},       {AudioRolloffMode::Linear, 6, 0.5f},
        {AudioRolloffMode::Linear, 12, 0},      {AudioRolloffMode::Logarithmic, 1, 1},
        {AudioRolloffMode::Logarithmic, 4, 0.5f}, {AudioRolloffMode::Logarithmic, 40, 0.2f},
        {AudioRolloffMode::Custom, 0, 1},       {AudioRolloffMode::Custom, 2.5f, 0.5f},
        {AudioRolloffMode::Custom, 8, 0},       {AudioRolloffMode::Custom, 100, 0},
    };
    for (const Case& c : cases) {
        source->rolloffMode = c.mode;
        EXPECT_NEAR(source->Attenuation(c.distance), c.expected, 1e-5f)
            << static_cast<int>(c.mode) << " at " << c.distance;
    }

    // A positioned source on a parent moves with it, and is heard through its roll-off.
    world.Create("Ears")->AddComponent<AudioListener>();
    engine::GameObject* parent = world.Create("Enemy");
    // False keeps the local position, so the source sits exactly where its parent is.
    source->transform().SetParent(&parent->transform(), false);
    source->rolloffMode = AudioRolloffMode::Custom;
    source->spatialBlend = 1;
    parent->transform().setPosition({2.5f, 0, 0});
    EXPECT_NEAR(source->audibleVolume(), 0.5f, 1e-5f);
    parent->transform().setPosition({0, 0, 11});
    EXPECT_EQ(source->audibleVolume(), 0.0f) << "not heard beyond its maximum distance";
    source->spatialBlend = 0.5f;
    // Half the blend ignores distance: 0.5 * 1 + 0.5 * 0 = 0.5.
    EXPECT_NEAR(source->audibleVolume(), 0.5f, 1e-5f);
    source->mute = true;
    EXPECT_EQ(source->audibleVolume(), 0.0f);
}

TEST_F(AudioSourceTest, SettingsReachTheBackEndAtTheEndOfTheFrame) {
    source->Play();
    source->volume = 0.4f;
    AudioListener::setVolume(0.5f);
    world.StepFrame();
    ASSERT_EQ(backend().voices().size(), 1u);
    // Source volume times listener volume, 0.4 * 0.5.
    EXPECT_FLOAT_EQ(backend().voices()[0].settings.gain, 0.2f);
    source->setClip(AudioClip::Create("Other", 10, 1, 1000));
    EXPECT_FALSE(source->isPlaying()) << "a new clip stops the old one";
}

}  // namespace
