#pragma once

namespace Varnel::Pubkit {

/// The three ad formats, as the session's ad lists are kept.
enum class AdFormat { Interstitial, Rewarded, Banner };

}  // namespace Varnel::Pubkit
