#pragma once

namespace Varnel::Pubkit {

/// Registers the framework's reflected types, so that the "VNManager" template can name them.
void RegisterFrameworkTypes();

}  // namespace Varnel::Pubkit
