#pragma once

#include <string>

namespace platform {

/// Whether privacy-consent rules apply to the player, as the ad-mediation service reports it.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

/// The ad-mediation service's configuration, given when it is initialised.
struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    std::string countryCode;  ///< two-letter country code; empty before initialisation
};

}  // namespace platform
