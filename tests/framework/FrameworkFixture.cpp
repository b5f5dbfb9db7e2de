/*
 * Builds a framework object in code over a temporary content folder, for tests that choose its
 * managers themselves. The object is created inactive, filled, then activated, so that its
 * components wake together with the configuration already in place.
 */
#include "tests/framework/FrameworkFixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentTypes.h"
#include "engine/ui/UiTypes.h"
#include "framework/assembly/FrameworkTypes.h"
#include "engine/content/Resources.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"

using namespace Varnel::Pubkit;

FrameworkFixture::FrameworkFixture(std::vector<std::string> simOverrides)
    : services(platform::Services::ForTests(std::move(simOverrides))) {
    engine::RegisterContentTypes();
    engine::RegisterAudioTypes();
    engine::RegisterUiTypes();
    RegisterFrameworkTypes();
    // The members are built before this body runs, so the temporary folder already exists here.
    engine::Resources::SetRoot(content.path());
    engine::Resources::Clear();
}

FrameworkFixture::~FrameworkFixture() { engine::Resources::Clear(); }

void FrameworkFixture::WriteContent(const std::string& relativePath, const std::string& bytes) {
    std::filesystem::path file = content / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Leaves the object inactive: the caller's managers go on after VNManager and VNDataManager and
// before EndFramework. The configuration is copied, so later changes to the caller's own have no
// effect.
void FrameworkFixture::BeginFramework(const VNConfig& config) {
    root = test.Create("VNManager");
    root->SetActive(false);
    framework = root->AddComponent<VNManager>();
    framework->vnConfig = std::make_shared<VNConfig>(config);
    data = root->AddComponent<VNDataManager>();
}

void FrameworkFixture::EndFramework() {
    root->SetActive(true);
    test.StepFrame();  // the first frame runs the Start steps
}

// Half a second at 8000 Hz gives 4000 frames and 8000 data bytes. Fractions of a frame are
// dropped. The numbers are written in the host's byte order, which has to be little-endian for a
// valid WAV.
std::string FrameworkFixture::Wav(double seconds, int frequency) {
    const uint32_t frames = static_cast<uint32_t>(seconds * frequency);
    const uint32_t dataBytes = frames * 2;
    std::string bytes;
    auto put32 = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&bytes](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(frequency));
    put32(static_cast<uint32_t>(frequency) * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    bytes.append(dataBytes, '\0');
    return bytes;
}
