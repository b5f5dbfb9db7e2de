/*
 * Turns GLSL source into linked programs, sets their uniforms and names pending GL errors. Build
 * compiles a vertex and a fragment stage, each with ShaderPrefix in front, then links them into
 * the program that the destructor deletes. Failures travel back as text and an empty string means
 * success. All of it needs a current GL context, and the setters also need their program in use.
 */
#include "engine/render/gl/GlShader.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

// The buffer holds at least one byte even when GL reports no log, and returning through c_str cuts
// the text at its first terminator.
std::string CompileLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

// Leaves `error` untouched on success, so one string can serve several stages. The shader object
// is returned even after a failure, and the caller must delete it.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // GL joins the strings in order, which puts #version ahead of everything else, as GLSL
    // requires.
    const char* parts[] = {ShaderPrefix(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + CompileLog(shader);
    return shader;
}

}  // namespace

const char* ShaderPrefix() {
#if defined(__EMSCRIPTEN__) || defined(PARASOL_GLES)
    // ES fragment shaders have no default precision for float or sampler2DShadow, so a source
    // using them would not compile without these lines.
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

// glGetError hands out one recorded flag per call, hence the loop; two pending flags come back as
// "GL_INVALID_ENUM, GL_INVALID_VALUE".
std::string DrainErrors() {
    std::string errors;
    for (int i = 0; i < 16; ++i) {  // a lost context answers errors for ever
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        const char* name = error == GL_INVALID_ENUM ? "GL_INVALID_ENUM"
                         : error == GL_INVALID_VALUE ? "GL_INVALID_VALUE"
                         : error == GL_INVALID_OPERATION ? "GL_INVALID_OPERATION"
                         : error == GL_OUT_OF_MEMORY ? "GL_OUT_OF_MEMORY"
                         : error == GL_INVALID_FRAMEBUFFER_OPERATION ? "GL_INVALID_FRAMEBUFFER_OPERATION"
                                                                     : "GL error";
        errors += (errors.empty() ? "" : ", ") + std::string(name);
    }
    return errors;
}

GlShader::~GlShader() {
    if (_program) glDeleteProgram(_program);
}

std::string GlShader::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    std::string error;
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (error.empty()) {
        _program = glCreateProgram();
        glAttachShader(_program, vertex);
        glAttachShader(_program, fragment);
        // The program stays in _program even if linking fails, so the destructor still frees it.
        glLinkProgram(_program);
        GLint ok = 0;
        glGetProgramiv(_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {0};
            glGetProgramInfoLog(_program, sizeof log, nullptr, log);
            error = std::string("link: ") + log;
        }
    }
    // GL only marks an attached shader for deletion, so the program keeps working and the objects
    // go when it does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return error.empty() ? "" : "the " + name + " shader does not build: " + error;
}

// glUniform calls write to the program in use, so Use must come first. A name the linker dropped
// has location -1, which GL ignores silently. GL_FALSE fits because glm stores columns first, as
// GL does.
void GlShader::Set(const char* name, const Matrix4& value) const {
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlShader::Set(const char* name, const Vector4& value) const { glUniform4fv(Uniform(name), 1, glm::value_ptr(value)); }
void GlShader::Set(const char* name, const Vector3& value) const { glUniform3fv(Uniform(name), 1, glm::value_ptr(value)); }
void GlShader::Set(const char* name, const Vector2& value) const { glUniform2fv(Uniform(name), 1, glm::value_ptr(value)); }
void GlShader::Set(const char* name, float value) const { glUniform1f(Uniform(name), value); }
void GlShader::Set(const char* name, int value) const { glUniform1i(Uniform(name), value); }

}  // namespace engine::gl
