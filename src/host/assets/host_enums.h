#pragma once

// Value names of the host's own enumerations, for authored fields.
#include "host/assets/enum_table.h"
#include "host/scene/scene_manager.h"
#include "host/system/platform.h"

namespace host {

HOST_ENUM_NAMES(PlatformId, LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer, LinuxEditor,
                WindowsEditor, OSXEditor)
HOST_ENUM_NAMES(LoadSceneMode, Single, Additive)

}  // namespace host
