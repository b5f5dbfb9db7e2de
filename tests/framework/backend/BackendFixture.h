/*
 * Builds the framework object on simulated services, runs it through frames, pauses, quits and
 * later launches, and removes what it created. Boot creates the services first and the world on
 * top of them; teardown goes the other way. Two clocks are in play: the test clock moves by frames
 * and Advance, while real transfers need wall time, which FramesUntil lets pass. The backend
 * address is static state shared by the whole process, so it is restored after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "framework/ads/MmpManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/backend/RequestManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

namespace backend_testing {

/// Analytics whose full-screen ad is switched by the test.
class AdSwitchAnalytics : public Varnel::Pubkit::AnalyticsManager {
public:
    // Read at each query, so a change takes effect without rebuilding anything.
    bool adVisible = false;

protected:
    bool IsFullScreenAdVisible() const override { return adVisible; }
};

/// The framework object with the data store, the request queue and analytics, built in code on
/// simulated services over a fresh data folder (or a given one, to play a later launch).
class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }
    // Quits while the world and services still exist, then destroys them, and deletes the folders
    // only when nothing uses them any more.
    void TearDown() override {
        Quit();
        Varnel::Pubkit::RequestManager::DEV_MODE = false;
        Varnel::Pubkit::RequestManager::URL_DEV = _defaultDev;
        test.reset();
        services.reset();
        for (const std::string& dir : _ownedDirs) std::filesystem::remove_all(dir);
    }

    /// Requests go to `base` (ending in "/v").
    static void UseBackend(const std::string& base) {
        Varnel::Pubkit::RequestManager::DEV_MODE = true;
        Varnel::Pubkit::RequestManager::URL_DEV = base;
    }

    void Boot(const std::string& dataDir = "", platform::HttpClientOptions http = {},
              std::vector<std::string> overrides = {}) {
        platform::ServicesOptions options;
        // Only folders made here are listed for removal. A relaunch passes a folder that its first
        // boot already listed.
        if (dataDir.empty()) _ownedDirs.push_back(MakeTempDir());
        options.dataDir = dataDir.empty() ? _ownedDirs.back() : dataDir;
        options.http = http;
        options.overrides = std::move(overrides);
        options.browser.desktopPresent = false;
        services = std::make_unique<platform::Services>(options);
        test = std::make_unique<testing_support::TestWorld>();
        engine::GameObject* object = test->Create("VNManager");
        // Inactive until the configuration is set and all the components are attached, so that
        // none becomes active beside a half-built object.
        object->SetActive(false);
        framework = object->AddComponent<Varnel::Pubkit::VNManager>();
        framework->vnConfig = std::make_shared<Varnel::Pubkit::VNConfig>();
        framework->vnConfig->gameVnId = "parasol";
        framework->vnConfig->activeLogs = 2;
        object->AddComponent<Varnel::Pubkit::MmpManager>();
        data = object->AddComponent<Varnel::Pubkit::VNDataManager>();
        requests = object->AddComponent<Varnel::Pubkit::RequestManager>();
        // The test's subclass takes the place of plain analytics, which gives tests the ad switch.
        analytics = object->AddComponent<AdSwitchAnalytics>();
        object->SetActive(true);
        _quit = false;
    }

    /// Quits as the process does: the quit steps, then everything destroyed.
    void Quit() {
        // Runs once per boot: a test may quit itself, and TearDown's call then does nothing.
        if (_quit || !test) return;
        _quit = true;
        engine::Application::Quit(test->world());
        services->OnApplicationQuit();
    }

    /// A later launch on the same data folder.
    void Relaunch(platform::HttpClientOptions http = {}) {
        // Copied, since the services that report the folder are destroyed before Boot uses it.
        std::string dir = services->dataDir();
        Quit();
        test.reset();
        services.reset();
        Boot(dir, http);
    }

    void Background(double seconds = 5) {
        engine::Application::SetPaused(test->world(), true);
        services->OnApplicationPause(true);
        // Time passes without a frame, like a suspended application.
        test->clock().Advance(seconds);
        engine::Application::SetPaused(test->world(), false);
        services->OnApplicationPause(false);
    }

    /// Runs frames (with real time passing, for real transfers) until `done` or `limit`.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // Measured on the steady clock, because the test clock runs ahead with each frame
        // regardless of real time. The condition is first checked after a frame, so even one that
        // already holds costs a frame.
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            test->StepFrame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    static std::string MakeTempDir() {
        // mkdtemp replaces the X characters in place, so the same string then holds the real path;
        // it is empty on failure.
        std::string pattern = "/tmp/parasol-backend-XXXXXX";
        return ::mkdtemp(pattern.data()) ? pattern : "";
    }

    testing_support::LogCapture log;
    std::unique_ptr<platform::Services> services;
    std::unique_ptr<testing_support::TestWorld> test;
    // These four point into the world's object and do not own it; they dangle from test.reset()
    // until the next Boot.
    Varnel::Pubkit::VNManager* framework = nullptr;
    Varnel::Pubkit::VNDataManager* data = nullptr;
    Varnel::Pubkit::RequestManager* requests = nullptr;
    AdSwitchAnalytics* analytics = nullptr;

private:
    // Captured at construction, before SetUp can redirect the address.
    std::string _defaultDev = Varnel::Pubkit::RequestManager::URL_DEV;
    bool _quit = false;
    std::vector<std::string> _ownedDirs;
};

}  // namespace backend_testing
