#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

namespace Varnel::Pubkit {
class VNManager;
}

/// A bare World holding nothing but the shipped framework object ("Prefabs/VNManager", with its
/// screens: settings, consent, test ads), on the shipped content and the simulated phone services
/// over a fresh data folder. For the framework's screens and managers, without the game around them.
class FrameworkWorld {
public:
    explicit FrameworkWorld(std::vector<std::string> simOverrides = {});
    ~FrameworkWorld();
    FrameworkWorld(const FrameworkWorld&) = delete;
    FrameworkWorld& operator=(const FrameworkWorld&) = delete;

    testing_support::TestWorld& test() { return *_test; }
    platform::Services& services() { return *_services; }
    testing_support::LogCapture& log() { return _log; }
    Varnel::Pubkit::VNManager& framework() const;

    /// Clicks the active, interactable button of that name; false when there is none.
    bool Press(const std::string& name);
    /// Opens the settings panel, as the game's home screen button does.
    void OpenSettings();

private:
    testing_support::LogCapture _log;
    std::unique_ptr<platform::Services> _services;
    std::unique_ptr<testing_support::TestWorld> _test;
};
