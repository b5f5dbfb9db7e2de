#pragma once

namespace Varnel::Pubkit {

/// Registers the reflected types of the framework core (the configuration record, the data store and the A/B sample), so that templates can name them.
void RegisterCoreTypes();

}  // namespace Varnel::Pubkit
