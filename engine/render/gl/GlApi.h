#pragma once

// The one place that includes OpenGL. The renderer keeps to what OpenGL 3.3 core and OpenGL ES 3.0
// (WebGL 2) have in common, so a browser build only swaps these headers.
#if defined(__EMSCRIPTEN__) || defined(PARASOL_GLES)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

#include <string>

namespace engine::gl {

/// The first line of every shader: GLSL 330 core on the desktop, GLSL 300 es in a browser.
const char* ShaderPrefix();

/// Names of the errors OpenGL has raised since the last call ("" when none), so a frame can log
/// them once.
std::string DrainErrors();

}  // namespace engine::gl
