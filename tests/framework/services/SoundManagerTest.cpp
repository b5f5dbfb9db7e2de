/*
 * Checks sound effects, music and faulty sound files against a null audio backend, which records
 * voices and starts instead of playing them. The fixture writes short WAV files and a player
 * template before Start adds the SoundManager, which needs them on disk by then. Effects are
 * tracked by key, each key with its own player, while music has a single source that is paused and
 * resumed. The stored switches in the data manager decide whether a request creates anything at
 * all. The last two tests compare what loading reports with what validation finds.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/content/ContentValidator.h"
#include "engine/core/Transform.h"
#include "framework/core/VNDataManager.h"
#include "framework/services/SoundManager.h"
#include "framework/services/SoundResourcesManager.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/framework/FrameworkFixture.h"

using namespace Varnel::Pubkit;

namespace {

// Two effects, one music loop, and the effect-player template, with both sound features on.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        fixture.WriteContent("Sounds/Effects/Shot.wav", FrameworkFixture::Wav(0.5));
        fixture.WriteContent("Sounds/Effects/Door.wav", FrameworkFixture::Wav(0.5));
        fixture.WriteContent("Sounds/Musics/Theme.wav", FrameworkFixture::Wav(4));
        fixture.WriteContent("Prefabs/SoundElement.json", R"({"name": "SoundElement", "components": [
            {"type": "AudioSource", "playOnAwake": false}, {"type": "SoundElement"}]})");
    }

    void Start(bool effects = true, bool music = true) {
        VNConfig config;
        config.SoundEffect = effects;
        config.SoundMusic = music;
        fixture.Start(config, [this](engine::GameObject& root) {
            sound = root.AddComponent<SoundManager>();
            sound->pfSoundElement = engine::Resources::Load<engine::Template>("Prefabs/SoundElement");
        });
    }

    // The cast is unchecked and relies on the test world running with the null backend; with
    // another one it would be undefined behaviour.
    const engine::NullAudioBackend& backend() {
        return static_cast<const engine::NullAudioBackend&>(
            fixture.test.world().GetSystem<engine::AudioSystem>().backend());
    }
    // Looks at the first voice only, so it suits tests in which the music is started before any
    // effect. A paused voice still exists but counts as silent.
    bool MusicSounding() {
        const auto* voice = backend().voices().empty() ? nullptr : &backend().voices().front();
        return voice && voice->clip->name() == "Theme" && !voice->paused;
    }

    FrameworkFixture fixture;
    SoundManager* sound = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, StartsOfOneKeyInsideTheIntervalPlayOnceAndOtherKeysGetTheirOwnPlayer) {
    Start();
    sound->PlayEffect("Shot");
    // Only 0.01 s after the first start, so the repeat is dropped and the start count stays at 1.
    fixture.test.StepFrame(0.01);
    sound->PlayEffect("Shot");
    EXPECT_EQ(backend().startCount(), 1);
    // The suffix becomes part of the key: "Shot" and "left" give "Shotleft", with its own player
    // and its own interval, so it plays although "Shot" is still held back.
    sound->PlayEffect("Shot", 1, "left");
    EXPECT_EQ(backend().startCount(), 2);
    EXPECT_EQ(sound->effectPlayerCount(), 2u);
    EXPECT_NE(sound->GetEffectAudioSource("Shotleft"), nullptr);
    // Brings the time since the first "Shot" to about 0.06 s. Its 0.5 s clip is still sounding,
    // and the new start shares its player: three starts, but still two players.
    fixture.test.StepSeconds(0.05);
    sound->PlayEffect("Shot");  // the interval is over: a one-shot over the first
    EXPECT_EQ(backend().startCount(), 3);
    EXPECT_EQ(sound->effectPlayerCount(), 2u);
    EXPECT_EQ(sound->GetEffectAudioSource("Shot")->gameObject().name(), "AudioSourceEffects-Shot");
}

TEST_F(SoundManagerTest, AMissingEffectIsLoggedWithItsNameAndPlaysNothing) {
    Start();
    sound->PlayEffect("Explosion");
    EXPECT_EQ(fixture.log.Count("[SOUNDMANAGER] EFFECT NOT FOUND Explosion", engine::LogLevel::Error), 1);
    EXPECT_EQ(sound->effectPlayerCount(), 0u);
    sound->StopEffect("Explosion");
    sound->PauseEffect("Explosion");  // no player: silent
    // One error from PlayEffect and one from StopEffect; PauseEffect adds none.
    EXPECT_EQ(fixture.log.Count("[SOUNDMANAGER] EFFECT NOT FOUND Explosion"), 2);
    sound->PlayEffect("Door");
    // "Door" has a player this time but was not started as a loop, and only loops can be paused,
    // hence the different message.
    sound->PauseEffect("Door");
    EXPECT_TRUE(fixture.log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING Door"));
}

TEST_F(SoundManagerTest, WithEffectsSwitchedOffNoPlayerIsEverCreated) {
    Start();
    fixture.data->SetSoundEffect(false);
    sound->PlayEffect("Shot");
    // Even an unknown name logs nothing, because the switch is checked before the effect is looked
    // up.
    sound->PlayEffect("Missing");
    EXPECT_EQ(sound->effectPlayerCount(), 0u);
    EXPECT_EQ(backend().startCount(), 0);
    EXPECT_EQ(fixture.log.Count("EFFECT NOT FOUND"), 0);
}

TEST_F(SoundManagerTest, ALoopingEffectPausesResumesAndRestartsOnOnePlayer) {
    Start();
    // Started as a loop, which is what allows the pause and resume below.
    sound->PlayEffect("Door", 0.5f, 1.0f, true, "", 0);
    engine::AudioSource* source = sound->GetEffectAudioSource("Door");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    sound->PauseEffect("Door");
    EXPECT_TRUE(source->isPaused());
    sound->UnPauseEffect("Door");
    EXPECT_TRUE(source->isPlaying());
    fixture.test.StepFrame();
    sound->PlayEffect("Door", 0.5f, 1.0f, true, "", 0);
    // The second start reuses the looping player, so the loop is not heard twice.
    EXPECT_EQ(backend().voices().size(), 1u);
}

TEST_F(SoundManagerTest, APositionedEffectFollowsItsParentAndDiesWithIt) {
    Start();
    engine::GameObject* rock = fixture.test.Create("Rock");
    rock->transform().setPosition({5, 0, 0});
    // Passing a transform makes the effect positional: its player becomes a child of the rock, and
    // 12 is the distance beyond which it is silent. At 13 the attenuation is therefore 0.
    sound->PlayEffect("Door", 1, 1, &rock->transform(), 12);
    engine::AudioSource* source = sound->GetEffectAudioSource("Door");
    EXPECT_EQ(source->gameObject().transform().parent(), &rock->transform());
    EXPECT_FLOAT_EQ(source->maxDistance, 12);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1);
    EXPECT_FLOAT_EQ(source->Attenuation(13), 0);
    rock->transform().setPosition({0, 0, 9});
    // The player sits at the rock's own position, so moving the rock to z = 9 puts the sound at 9
    // too.
    EXPECT_FLOAT_EQ(source->gameObject().transform().position().z, 9);
    engine::Destroy(rock);
    fixture.test.StepFrame();
    // The player was destroyed along with its parent, and the manager must no longer count it or
    // hand it out.
    EXPECT_EQ(sound->effectPlayerCount(), 0u);
    // Lets the interval since the earlier "Door" run out; otherwise the new start could be dropped
    // as a repeat.
    fixture.test.StepSeconds(0.1);
    sound->PlayEffect("Door");  // a new player under the manager
    EXPECT_EQ(sound->effectPlayerCount(), 1u);
}

TEST_F(SoundManagerTest, TheMusicSwitchPausesAndResumesWhereItWasAndAdsDoNotOverrideIt) {
    Start();
    sound->PlayMusic("Theme");
    fixture.test.StepSeconds(1);
    EXPECT_TRUE(MusicSounding());
    fixture.data->SetSoundMusic(false);
    // Applies the stored switch to the music that is already playing.
    sound->CheckStartStopMusic();
    EXPECT_FALSE(MusicSounding());
    // The paused voice still exists and keeps its position, about 1 s in. After another second of
    // silence the music must resume from here, not from 2 s or from the start.
    const double at = backend().voices().front().time;
    fixture.test.StepSeconds(1);
    sound->UnPauseMusic();  // an ad closing must not bring back music the player switched off
    EXPECT_FALSE(MusicSounding());
    fixture.data->SetSoundMusic(true);
    sound->CheckStartStopMusic();
    EXPECT_TRUE(MusicSounding());
    EXPECT_NEAR(backend().voices().front().time, at, 1e-6);
    // A request for unknown music is only logged; the current theme plays on.
    sound->PlayMusic("Nocturne");
    EXPECT_TRUE(fixture.log.Contains("[SOUNDMANAGER] MUSIC NOT FOUND Nocturne"));
    EXPECT_TRUE(MusicSounding());
    sound->StopMusic();
    // Unlike a pause, stopping gives up the voice entirely.
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(SoundManagerTest, MusicSwitchedOffAtStartCreatesNothingAndSwitchingOnStartsNothing) {
    Start();
    fixture.data->SetSoundMusic(false);
    // A request made while the music is off is dropped, not remembered, so switching it on later
    // finds no source to resume. The caller has to ask for the music again.
    sound->PlayMusic("Theme");
    EXPECT_EQ(sound->musicSource(), nullptr);
    fixture.data->SetSoundMusic(true);
    sound->CheckStartStopMusic();
    EXPECT_EQ(sound->musicSource(), nullptr);
    EXPECT_EQ(backend().startCount(), 0);
}

TEST(SoundBadContent, TruncatedOrNonAudioFilesAreOneErrorEachNamingThemAndStaySilent) {
    FrameworkFixture fixture;
    std::string wav = FrameworkFixture::Wav(0.5);
    // Thirty bytes end inside the WAV header: in the usual layout the RIFF and format chunks alone
    // take 36.
    fixture.WriteContent("Sounds/Effects/Cut.wav", wav.substr(0, 30));
    fixture.WriteContent("Sounds/Effects/Text.ogg", "this is not a sound");
    fixture.WriteContent("Sounds/Effects/Good.wav", wav);
    VNConfig config;
    config.SoundEffect = true;
    SoundManager* sound = nullptr;
    fixture.Start(config, [&](engine::GameObject& root) { sound = root.AddComponent<SoundManager>(); });
    EXPECT_EQ(fixture.log.Count("Sounds/Effects/Cut.wav", engine::LogLevel::Error), 1);
    EXPECT_EQ(fixture.log.Count("Sounds/Effects/Text.ogg", engine::LogLevel::Error), 1);
    EXPECT_EQ(sound->resources()->effects.size(), 1u);
    sound->PlayEffect("Good");  // no template: a plain player still sounds
    EXPECT_NE(sound->GetEffectAudioSource("Good"), nullptr);
    // A file rejected at load is treated like a name that never existed.
    sound->PlayEffect("Cut");
    EXPECT_TRUE(fixture.log.Contains("[SOUNDMANAGER] EFFECT NOT FOUND Cut"));
}

// Loading reads an Ogg file's headers only; validation decodes every sound, so a file whose audio
// cannot be decoded is still found before it ships.
TEST(SoundBadContent, ValidationDecodesEverySoundAndNamesOneThatCannotBe) {
    FrameworkFixture fixture;
    // The intact stream is written out first and then damaged in memory, so both files are alike
    // except for one byte.
    std::vector<uint8_t> ogg = testing_support::MakeSilentOgg(1, 8000, 9, 1000);
    fixture.WriteContent("Sounds/Musics/Good.ogg", std::string(ogg.begin(), ogg.end()));
    // XOR with 0xFF flips all eight bits, so the byte is sure to change whatever it held.
    ogg[ogg.size() / 2 + 20] ^= 0xFF;  // inside the setup's codebook
    fixture.WriteContent("Sounds/Musics/Damaged.ogg", std::string(ogg.begin(), ogg.end()));
    // Exactly one error also means that Good.ogg passes the full decoding.
    EXPECT_EQ(engine::ContentValidator::Validate(fixture.content.path()), 1);
    EXPECT_EQ(fixture.log.Count("Sounds/Musics/Damaged.ogg at /: not a readable Ogg Vorbis stream"), 1);
}

