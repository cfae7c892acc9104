#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "game/commands/command.h"
#include "host/tasks/task_end.h"

namespace NumberCubes {

// Plays commands strictly one after another: the next starts only once the
// task of the previous one has completed. A command that completes without
// waiting lets the next one start within the same call.
//
// No coroutine of its own runs the queue: a command's task that waits is
// handed to the host with an end hook, and the queue goes on from that hook
// when the task ends. The queue lives in a state that the invoker, a
// waiting command and a queue run under way each keep alive, so nothing
// touches a freed invoker: when the invoker goes (its presenter destroyed),
// the commands still queued run on against objects that are gone, which
// makes them complete at once.
class Invoker {
public:
    Invoker();
    ~Invoker();
    Invoker(const Invoker&) = delete;
    Invoker& operator=(const Invoker&) = delete;

    // Queues the command and, when idle, starts it at once: returns when
    // the started command first waits.
    void AddCommand(std::unique_ptr<Command> newCommand);

    // True from the moment a command is taken from the queue until its task
    // has completed.
    bool Executing() const;
    std::size_t QueuedCount() const;

private:
    struct State;
    // Takes commands until one waits or the queue is empty.
    static void Run(State& state);
    static void CommandEnded(void* state, host::TaskEnd end, const std::exception_ptr& error) noexcept;

    State* _state;
};

}  // namespace NumberCubes
