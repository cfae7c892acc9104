// The floor of the game's start-up and of its windowed memory: a bare SDL
// window of the game's size with an OpenGL 3.3 core context (the game's
// attributes), presenting cleared frames. Usage:
//   bare_window [FRAMES] [--game-shaders]
// FRAMES defaults to 1. With --game-shaders it also does the GL work every
// drawn frame of the game needs, whatever it shows: it builds the
// renderer's two shader programs and draws with each, in the states the
// renderer draws meshes, world labels and canvases in (the driver compiles
// its code for each at the first draw), from a 1 x 1 texture of the atlas's
// format. Exits 0 once the last frame is presented.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/gl/gl_program.h"
#include "platform/gl/shaders.h"

namespace {

using platform::gl::GlProgram;
using platform::gl::ShaderHeader;

// The renderer's programs, a vertex array and a texture, drawn with one
// triangle each in the renderer's states.
class GameShaders {
public:
    GameShaders()
        : lit_("lit mesh", ShaderHeader(kDialect) + platform::gl::kLitVertexBody,
               ShaderHeader(kDialect) + platform::gl::kLitFragmentBody),
          quads_("text and widget", ShaderHeader(kDialect) + platform::gl::kQuadVertexBody,
                 ShaderHeader(kDialect) + platform::gl::kQuadFragmentBody) {
        glGenVertexArrays(1, &vertexArray_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        const unsigned char texel = 255;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &texel);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    ~GameShaders() {
        glDeleteTextures(1, &texture_);
        glDeleteVertexArrays(1, &vertexArray_);
    }
    GameShaders(const GameShaders&) = delete;
    GameShaders& operator=(const GameShaders&) = delete;

    void Draw() const {
        glBindVertexArray(vertexArray_);
        // Meshes: depth tested and written, culled, opaque.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(lit_.Id());
        glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
        glDisable(GL_CULL_FACE);
        // Labels in the world: depth tested, not written, offset, blended.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(quads_.Id());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        // Canvases: blended over everything.
        glDisable(GL_DEPTH_TEST);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

private:
    static constexpr auto kDialect = platform::gl::GlslDialect::Desktop330;
    GlProgram lit_;
    GlProgram quads_;
    GLuint vertexArray_ = 0;
    GLuint texture_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 1;
    bool gameShaders = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game-shaders") == 0) gameShaders = true;
        else frames = std::atoi(argv[i]);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    int status = 0;
    {
        std::optional<GameShaders> shaders;
        try {
            if (gameShaders) shaders.emplace();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bare_window: %s\n", e.what());
            status = 1;
            frames = 0;
        }
        for (int frame = 0; frame < frames; ++frame) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            glClearColor(0.95f, 0.76f, 0.31f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (shaders) shaders->Draw();
            SDL_GL_SwapWindow(window);
            if (frames > 1) SDL_Delay(16);  // about the game's 60 frames a second
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
