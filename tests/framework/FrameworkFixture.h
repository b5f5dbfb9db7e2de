#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/core/VNConfig.h"
#include "platform/services/Services.h"
#include "tests/platform/TempDir.h"
#include "tests/support/TestWorld.h"

namespace Varnel::Pubkit {
class VNDataManager;
class VNManager;
}  // namespace Varnel::Pubkit

/// The framework object built in code on the simulated phone services, over a content folder of
/// the test's own: the data store first, then the service managers a test adds.
class FrameworkFixture {
public:
    explicit FrameworkFixture(std::vector<std::string> simOverrides = {});
    ~FrameworkFixture();

    /// Writes a content file (its folders are made).
    void WriteContent(const std::string& relativePath, const std::string& bytes);
    /// Creates the framework object with `config`; `add` puts the managers on it before it wakes.
    template <class F>
    void Start(const Varnel::Pubkit::VNConfig& config, F&& add) {
        BeginFramework(config);
        add(*root);
        EndFramework();
    }

    /// A mono 16-bit WAV file of `seconds` of silence.
    static std::string Wav(double seconds, int frequency = 8000);

    testing_support::LogCapture log;
    std::unique_ptr<platform::Services> services;
    platform::testing::TempDir content;
    testing_support::TestWorld test;
    engine::GameObject* root = nullptr;
    Varnel::Pubkit::VNManager* framework = nullptr;
    Varnel::Pubkit::VNDataManager* data = nullptr;

private:
    void BeginFramework(const Varnel::Pubkit::VNConfig& config);
    void EndFramework();
};
