#include "game/commands/invoker.h"

#include <exception>
#include <string>

#include "framework/core/debug_logger.h"
#include "host/host.h"
#include "host/tasks/cancellation.h"

namespace NumberCubes {

namespace {

// A failed command must not stall the board: it is reported and the queue
// goes on.
void ReportFailure(const std::exception_ptr& error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    Lumfield::Ostrel::Common::Core::DebugLogger::Error("Invoker: a command failed: " + what);
}

}  // namespace

// A first-in first-out queue over a vector that keeps its storage, so a busy
// board queues commands without allocating beyond the commands themselves.
struct Invoker::State {
    std::vector<std::unique_ptr<Command>> _commandQueue;
    std::size_t head = 0;
    // The command whose task waits; kept until the task ends.
    std::unique_ptr<Command> _waiting;
    bool _executing = false;
    // Who keeps the state: the invoker, a waiting command's task, and each
    // run of the queue under way (a command may destroy the invoker).
    int _holders = 1;

    void Hold() { ++_holders; }
    void Release() {
        if (--_holders == 0) delete this;
    }
    bool Empty() const { return head == _commandQueue.size(); }
    std::unique_ptr<Command> Pop() {
        std::unique_ptr<Command> command = std::move(_commandQueue[head++]);
        if (Empty()) {
            _commandQueue.clear();
            head = 0;
        }
        return command;
    }
};

Invoker::Invoker() : _state(new State()) {}
Invoker::~Invoker() { _state->Release(); }

bool Invoker::Executing() const { return _state->_executing; }
std::size_t Invoker::QueuedCount() const { return _state->_commandQueue.size() - _state->head; }

void Invoker::AddCommand(std::unique_ptr<Command> newCommand) {
    _state->_commandQueue.push_back(std::move(newCommand));
    if (!_state->_executing) Run(*_state);
}

void Invoker::Run(State& state) {
    state.Hold();
    while (!state.Empty()) {
        state._executing = true;
        std::unique_ptr<Command> command = state.Pop();
        if (command) {
            try {
                host::Task<void> task = command->ExecuteAsync();
                (void)task.promise_ptr();  // an empty task fails the command, as awaiting it would
                if (!task.IsDone()) {
                    // It goes on from CommandEnded once the task ends.
                    state._waiting = std::move(command);
                    state.Hold();
                    task.ForgetThen({&Invoker::CommandEnded, &state});
                    break;
                }
                task.Result();  // rethrows a failure
            } catch (const host::TaskCancelled&) {
                // A command stopped from outside; the queue goes on.
            } catch (...) {
                ReportFailure(std::current_exception());
            }
        }
        state._executing = false;
    }
    state.Release();
}

void Invoker::CommandEnded(void* context, host::TaskEnd end, const std::exception_ptr& error) noexcept {
    State& state = *static_cast<State*>(context);
    if (end == host::TaskEnd::Stopped) {
        // The host is shutting down: nothing more runs.
        state._waiting.reset();
        state.Release();
        return;
    }
    if (end == host::TaskEnd::Failed) ReportFailure(error);
    state._executing = false;
    state._waiting.reset();
    Run(state);
    state.Release();
}

}  // namespace NumberCubes
