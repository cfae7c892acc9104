#pragma once

#include <string_view>

namespace host {

// Where the program runs. The value names are what logs print.
enum class PlatformId {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    Android,
    IPhonePlayer,
    WebGLPlayer,
    LinuxEditor,
    WindowsEditor,
    OSXEditor,
};

std::string_view PlatformName(PlatformId id);

// Facts about the running program that the game may ask for.
class Platform {
public:
    PlatformId Id() const { return id_; }
    void SetId(PlatformId id) { id_ = id; }

    // Inside the authoring tool (false for the game; tests and tools may set it).
    bool IsAuthoringTool() const { return authoringTool_; }
    void SetAuthoringTool(bool value) { authoringTool_ = value; }

    // Development build: from the build type unless overridden.
    bool IsDevelopmentBuild() const { return developmentBuild_; }
    void SetDevelopmentBuild(bool value) { developmentBuild_ = value; }

    // Frames per second the real-time loop aims for; -1 means as fast as the
    // display allows (the front end's default of 60).
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    static bool BuiltAsDevelopment();

private:
    PlatformId id_ = PlatformId::LinuxPlayer;
    bool authoringTool_ = false;
    bool developmentBuild_ = BuiltAsDevelopment();
    int targetFrameRate_ = -1;
};

}  // namespace host
