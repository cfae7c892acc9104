/*
 * Gives the platform, scene loading and easing enumerations their spellings in assets, by defining
 * a DescribeEnum overload for each in namespace host, where argument-dependent lookup finds it;
 * the listed names must be real enumerators, since the macro also compiles them as values.
 */
#pragma once

// Value names of the host's own enumerations, for authored fields.
#include "host/assets/enum_table.h"
#include "host/scene/scene_manager.h"
#include "host/system/platform.h"
#include "host/tweens/ease.h"

namespace host {

HOST_ENUM_NAMES(PlatformId, LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer, LinuxEditor,
                WindowsEditor, OSXEditor)
HOST_ENUM_NAMES(LoadSceneMode, Single, Additive)
HOST_ENUM_NAMES(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
                InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc,
                OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic, InBounce,
                OutBounce, InOutBounce)

}  // namespace host
