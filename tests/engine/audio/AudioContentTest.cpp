/*
 * Checks that sound files on disk become clips through Resources, and that sources play those
 * clips. The fixture gives each test its own content folder; a test writes generated WAV, Ogg or
 * JSON bytes there, loads them by a path without extension, then steps the world and reads the
 * source's position. A file has to be written before the load that names it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class AudioContentTest : public ::testing::Test {
protected:
    AudioContentTest() {
        RegisterContentTypes();
        RegisterAudioTypes();
        // Process id and test name keep the folders of parallel runs apart.
        root = fs::temp_directory_path() / ("parasol-audio-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "Sounds/Effects");
        fs::create_directories(root / "Prefabs");
        Resources::SetRoot(root);
        // The cache is static and outlives a test, so whatever an earlier test loaded is dropped
        // here.
        Resources::Clear();
    }
    // The body runs before the members are destroyed, so the cache is emptied while the world
    // still exists.
    ~AudioContentTest() override {
        Resources::Clear();
        fs::remove_all(root);
    }
    // The parent folder must exist already, since ofstream creates none; the constructor makes the
    // ones used here.
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(root / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
    testing_support::TestWorld world;
    fs::path root;
};

TEST_F(AudioContentTest, SoundsLoadByPathAndBrokenOnesAreOneErrorEach) {
    testing_support::LogCapture log;
    Write("Sounds/Effects/Hit.wav", testing_support::MakeWav(1, 8000, 16, std::vector<float>(800, 0.25f)));
    Write("Sounds/Effects/Theme.ogg", testing_support::MakeSilentOgg(2, 44100, 5, 500));
    std::vector<uint8_t> cut = testing_support::MakeWav(2, 8000, 16, std::vector<float>(100, 0));
    // The WAV is 44 header bytes plus 200 of samples. Without the last 10, its header promises 200
    // bytes where 190 remain.
    cut.resize(cut.size() - 10);
    Write("Sounds/Effects/Cut.wav", cut);

    auto hit = Resources::Load<AudioClip>("Sounds/Effects/Hit");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name(), "Hit");
    EXPECT_FLOAT_EQ(hit->length(), 0.1f);
    auto theme = Resources::Load<AudioClip>("Sounds/Effects/Theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->channels(), 2);
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/Effects/Cut"));
    EXPECT_EQ(log.Count("Sounds/Effects/Cut.wav", LogLevel::Error), 1);
    // Together with the count above, this shows that the two good files logged no error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(AudioContentTest, AnAuthoredSourcePlaysItsClipOnAwakeWithItsRollOffCurve) {
    Write("Sounds/Effects/Hit.wav", testing_support::MakeWav(1, 8000, 16, std::vector<float>(8000, 0)));
    const std::string prefab = R"({"name": "SoundElement", "components": [{"type": "AudioSource",
        "clip": {"asset": "Sounds/Effects/Hit"}, "volume": 0.5, "loop": true, "spatialBlend": 1,
        "maxDistance": 20, "rolloffMode": "Custom",
        "customRolloffCurve": {"keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0.2}, {"time": 1, "value": 0}]}}]})";
    Write("Prefabs/SoundElement.json", std::vector<uint8_t>(prefab.begin(), prefab.end()));
    testing_support::LogCapture log;
    auto element = Resources::Load<Template>("Prefabs/SoundElement");
    ASSERT_TRUE(element);
    auto* source = Instantiate(*element)->GetComponent<AudioSource>();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    ASSERT_TRUE(source->clip());
    // Nothing here called Play: instantiating the prefab started the source.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->rolloffMode, AudioRolloffMode::Custom);
    // Distance 5 of 20 is 0.25 on the curve, halfway between the keys valued 1 and 0.2, which
    // gives 0.6.
    EXPECT_NEAR(source->Attenuation(5), 0.6f, 1e-5f);
    world.StepSeconds(1.5);
    EXPECT_TRUE(source->isPlaying());
    // The clip lasts 8000 / 8000 = 1 s, so 1.5 s of looping wraps to 0.5.
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

// Without a sound device nothing needs the samples: a clip loaded from an Ogg file plays, loops and
// keeps its time from its length alone, and is never decoded.
TEST_F(AudioContentTest, AnOggClipPlayedWithoutADeviceIsNeverDecoded) {
    Write("Sounds/Effects/Theme.ogg", testing_support::MakeSilentOgg(1, 1000, 9, 1000));
    auto theme = Resources::Load<AudioClip>("Sounds/Effects/Theme");
    ASSERT_TRUE(theme);
    // 1000 frames at 1000 Hz, known from the file without decoding a packet.
    EXPECT_FLOAT_EQ(theme->length(), 1.0f);
    auto* source = world.Create("Music")->AddComponent<AudioSource>();
    source->loop = true;
    source->setClip(theme);
    source->Play();
    world.StepSeconds(1.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
    EXPECT_EQ(theme->loadState(), AudioDataLoadState::Unloaded);
}

}  // namespace
