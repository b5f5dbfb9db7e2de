#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainThread.h"
#include "platform/services/Services.h"

namespace platform::testing {

/// Builds the services over a temporary folder and steps frames at 60 per second of real time.
class ServicesTest : public ::testing::Test {
protected:
    void Make(std::vector<std::string> overrides = {}, uint64_t seed = 1) {
        services.reset();
        services = Services::ForTests(std::move(overrides), seed);
    }
    /// Runs frames covering `seconds` of real time.
    void Step(double seconds) {
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) Frame();
    }
    void Frame() { engine::MainThread::RunFrame(++frame / 60.0); }
    /// The names of the notifications of `service` delivered so far, in order.
    std::vector<std::string> Notified(const std::string& service = "ads") const {
        std::vector<std::string> names;
        for (const auto& entry : services->journal().entries())
            if (entry.service == service && entry.kind == "notify") names.push_back(entry.name);
        return names;
    }

    std::unique_ptr<Services> services;
    long frame = 0;
};

}  // namespace platform::testing
