#pragma once

namespace Varnel::Pubkit {

struct VNConfig;

/// What the managers read of the framework object: the configuration this launch runs on and the
/// launch facts. VNManager implements it and provides itself to the World under this name too.
class VNFramework {
public:
    virtual ~VNFramework() = default;
    /// The configuration record in force, or null when the framework object has none.
    virtual VNConfig* config() const = 0;
    /// True exactly when the stored launch count is 1.
    virtual bool IsFirstTimeAppLaunched() const = 0;
};

}  // namespace Varnel::Pubkit
