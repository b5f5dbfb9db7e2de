#pragma once

/// Creates the framework object once per launch, before the first scene loads.
class VNBootstrapper {
public:
    /// Loads the "VNManager" template, instantiates it at the root and keeps it across scene loads.
    static void ExecuteVNManager();
};
