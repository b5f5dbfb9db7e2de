#pragma once

namespace Varnel::Pubkit {

/// Registers the reflected types of the backend (the request queue and analytics), so that templates can name them.
void RegisterBackendTypes();

}  // namespace Varnel::Pubkit
