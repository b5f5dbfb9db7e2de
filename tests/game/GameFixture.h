#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

class Game;
class DataManager;
class ResourcesManager;
namespace Varnel::Pubkit {
class VNManager;
}

/// The whole application booted on the shipped content, on simulated phone services over a
/// fresh data folder (or a given one, to play a second launch).
class GameFixture {
public:
    /// `overrides` set the simulated services ("device.language=French").
    explicit GameFixture(const std::string& dataDir = "", std::vector<std::string> overrides = {});
    ~GameFixture();

    testing_support::TestWorld& test() { return *_test; }
    platform::Services& services() { return *_services; }
    testing_support::LogCapture& log() { return _log; }
    const std::string& dataDir() const { return _services->dataDir(); }

    Game& game() const;
    DataManager& data() const;
    ResourcesManager& resources() const;
    Varnel::Pubkit::VNManager& framework() const;

    /// Clicks the active button of that name; false when there is none.
    bool Press(const std::string& name);
    /// Quits the application as the process would.
    void Quit();

private:
    testing_support::LogCapture _log;
    std::unique_ptr<platform::Services> _services;
    std::unique_ptr<testing_support::TestWorld> _test;
    bool _quit = false;
};
