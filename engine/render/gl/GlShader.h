#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

/// A linked vertex and fragment program. The sources leave out the #version line, which
/// ShaderPrefix supplies.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// Compiles and links; answers "" or the compiler's complaint naming `name`.
    std::string Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(_program); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }

    void Set(const char* name, const Matrix4& value) const;
    void Set(const char* name, const Vector4& value) const;
    void Set(const char* name, const Vector3& value) const;
    void Set(const char* name, const Vector2& value) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, int value) const;

private:
    GLuint _program = 0;
};

}  // namespace engine::gl
