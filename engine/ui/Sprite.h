#pragma once

#include "engine/content/Picture.h"

namespace engine {

/// What an Image draws: a picture under content/ (PNG or JPEG), loaded and checked once like
/// every other picture.
using Sprite = Picture;

}  // namespace engine
