#pragma once

#include <string>

#include "platform/gl/gl_api.h"

namespace platform::gl {

// A linked shader program; owns its GL object.
class GlProgram {
public:
    // Throws std::runtime_error with the compiler's log when a stage does not
    // compile or the program does not link.
    GlProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return id_; }
    // -1 for a uniform the program does not use (GL ignores writes to -1).
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace platform::gl
