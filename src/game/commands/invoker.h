#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "game/commands/command.h"

namespace NumberCubes {

// Plays commands strictly one after another: the next starts only once the
// task of the previous one has completed. A command that completes without
// waiting lets the next one start within the same call.
//
// The queue lives in a state shared with the running loop, so the loop never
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
    // Runs the queue until it is empty; fire and forget.
    static host::Task<void> ExecuteQueue(std::shared_ptr<State> state);
    void ExecuteNextCommand();

    std::shared_ptr<State> _state;
};

}  // namespace NumberCubes
