#pragma once

/// Creates the framework object once per launch, before the first scene loads.
class VNBootstrapper {
public:
    /// The framework object's template: part of the game, never placed by a map.
    static constexpr const char* kTemplate = "Prefabs/VNManager";
    /// Loads the "VNManager" template, instantiates it at the root and keeps it across scene loads.
    static void ExecuteVNManager();
};
