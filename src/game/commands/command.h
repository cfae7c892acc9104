#pragma once

#include <functional>

#include "host/math.h"
#include "host/tasks/task.h"

namespace NumberCubes {

// One step of a slide, played out over as many frames as its animation needs.
// The invoker learns of its end by awaiting ExecuteAsync.
class Command {
public:
    virtual ~Command() = default;

    // Where the command leaves its actor (a move's target; for an eat, where
    // the eaten cube was when the command was made).
    host::Vec3 CommandEndPos;
    // Completion hook; the game's commands never call it.
    std::function<void()> CommandCompleted;

    // Completes when the command's effect is over. The command must outlive
    // the task (the invoker keeps it until then).
    virtual host::Task<void> ExecuteAsync() = 0;

protected:
    explicit Command(host::Vec3 commandEndPos) : CommandEndPos(commandEndPos) {}
};

}  // namespace NumberCubes
