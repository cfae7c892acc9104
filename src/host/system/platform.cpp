/*
 * Turns platform ids into fixed names and reports whether this code was compiled as a development
 * build.
 */
#include "host/system/platform.h"

namespace host {

std::string_view PlatformName(PlatformId id) {
    switch (id) {
        case PlatformId::LinuxPlayer: return "LinuxPlayer";
        case PlatformId::WindowsPlayer: return "WindowsPlayer";
        case PlatformId::OSXPlayer: return "OSXPlayer";
        case PlatformId::Android: return "Android";
        case PlatformId::IPhonePlayer: return "IPhonePlayer";
        case PlatformId::WebGLPlayer: return "WebGLPlayer";
        case PlatformId::LinuxEditor: return "LinuxEditor";
        case PlatformId::WindowsEditor: return "WindowsEditor";
        case PlatformId::OSXEditor: return "OSXEditor";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

// Gives developmentBuild_ its initial value, which SetDevelopmentBuild can replace.
bool Platform::BuiltAsDevelopment() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace host
