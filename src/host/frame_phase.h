#pragma once

namespace host {

// Where the host's frame loop is (host.h lists the phases in order).
enum class FramePhase { Idle, Time, Physics, Input, Update, Tasks, Tweens, Render, EndOfFrame };

}  // namespace host
