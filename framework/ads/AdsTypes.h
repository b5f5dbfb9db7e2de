#pragma once

namespace Varnel::Pubkit {

/// Registers the reflected types of ads and partners (the ad policy, cross-promotion and the measurement partners), so that templates can name them.
void RegisterAdsTypes();

}  // namespace Varnel::Pubkit
