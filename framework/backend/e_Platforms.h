#pragma once

namespace Varnel::Pubkit {

/// The platforms the backend knows; this build is the Android one.
enum class e_Platforms : int { None = 0, Ios = 1, Android = 2 };

}  // namespace Varnel::Pubkit
