#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/math/Math.h"

namespace engine {

/// The project's physics settings from content/Settings/Physics.json: layer names, which layers
/// meet, gravity and whether queries hit triggers by default. Every World starts from them.
struct PhysicsSettings {
    static constexpr int kLayerCount = 32;
    /// Where the settings live under the content root.
    static constexpr const char* kPath = "Settings/Physics";

    std::array<std::string, kLayerCount> layerNames{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    /// Bit j of entry i is set when layers i and j meet; kept symmetric.
    std::array<uint32_t, kLayerCount> collisionMatrix;
    /// Units per second squared.
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// What QueryTriggerInteraction::UseGlobal means.
    bool queriesHitTriggers = true;

    PhysicsSettings() { collisionMatrix.fill(0xffffffffu); }

    /// The layer named `name`, or -1.
    int FindLayer(const std::string& name) const;
    /// Makes layers a and b meet or not, in both directions.
    void SetLayersMeet(int a, int b, bool meet);
    bool LayersMeet(int a, int b) const { return (collisionMatrix[a & 31] >> (b & 31)) & 1u; }

    /// Reads settings from JSON text; problems are reported as content errors against `file` and
    /// the rest is read.
    static PhysicsSettings Parse(const std::string& text, const std::string& file);
    /// The project's settings, read once from the content root (defaults when the file is missing).
    static const PhysicsSettings& Project();
    /// Forgets the project's settings so the next Project() reads the file again.
    static void Reload();
    /// Reads the project's settings from the content root now, at the start of a run, reporting a
    /// missing or broken file as a content error (the defaults stand in for what is missing).
    static void LoadProject();
    /// Reads a settings file the way the validator does: its problems as content errors.
    static void CheckFile(const std::string& path, const std::filesystem::path& file);
};

}  // namespace engine
