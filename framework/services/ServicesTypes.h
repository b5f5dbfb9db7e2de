#pragma once

namespace Varnel::Pubkit {

/// Registers the reflected types of the player-facing services (consent, settings, localization, sound, haptics, connectivity, notifications and rating), so that templates can name them.
void RegisterServicesTypes();

}  // namespace Varnel::Pubkit
