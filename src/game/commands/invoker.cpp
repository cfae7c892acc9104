#include "game/commands/invoker.h"

#include <exception>

#include "framework/core/debug_logger.h"
#include "host/host.h"
#include "host/tasks/cancellation.h"

namespace NumberCubes {

// A first-in first-out queue over a vector that keeps its storage, so a busy
// board queues commands without allocating beyond the commands themselves.
struct Invoker::State {
    std::vector<std::unique_ptr<Command>> _commandQueue;
    std::size_t head = 0;
    bool _executing = false;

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

Invoker::Invoker() : _state(std::make_shared<State>()) {}
Invoker::~Invoker() = default;

bool Invoker::Executing() const { return _state->_executing; }
std::size_t Invoker::QueuedCount() const { return _state->_commandQueue.size() - _state->head; }

void Invoker::AddCommand(std::unique_ptr<Command> newCommand) {
    _state->_commandQueue.push_back(std::move(newCommand));
    if (!_state->_executing) ExecuteNextCommand();
}

void Invoker::ExecuteNextCommand() { ExecuteQueue(_state).Forget(); }

host::Task<void> Invoker::ExecuteQueue(std::shared_ptr<State> state) {
    while (!state->Empty()) {
        state->_executing = true;
        std::unique_ptr<Command> command = state->Pop();
        if (command) {
            try {
                co_await command->ExecuteAsync();
            } catch (const host::TaskCancelled&) {
                // A command stopped from outside; the queue goes on.
            } catch (const std::exception& e) {
                // A failed command must not stall the board: report it and go on.
                Lumfield::Ostrel::Common::Core::DebugLogger::Error(std::string("Invoker: a command failed: ") +
                                                                   e.what());
            }
        }
        state->_executing = false;
    }
}

}  // namespace NumberCubes
