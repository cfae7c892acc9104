#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "game/menus/animated_menu.h"
#include "host/core/ref.h"
#include "host/scene/component.h"
#include "host/tasks/cancellation.h"
#include "host/tasks/task.h"

namespace host {
class TypeDescription;
}

namespace MenuSystem {

// Shows at most one animated menu at a time. Every open and close request
// becomes a command; commands run strictly one after another, first in first
// out, so a menu's outro has finished (and the menu is deactivated) before
// the next menu's delay and entry begin. One manager per scene: it is found
// through Instance().
//
// A command whose menu no longer exists when its turn comes, and a close
// request while no menu will be showing, complete at once, so the queue
// never stalls. Destroying the manager cancels the running command (it
// neither deactivates its menu nor reports back); queued commands go with
// the manager.
class AnimatedMenuManager final : public host::Component {
public:
    // No authored fields.
    static const host::TypeDescription& Describe();

    // One queued request.
    class Command {
    public:
        using Callback = std::function<void(MenuSystem::AnimatedMenu*)>;
        virtual ~Command() = default;
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

        // The target menu; nullptr when there is none or it is gone.
        MenuSystem::AnimatedMenu* AnimatedMenu() const { return menu_.Get(); }
        // Starts the command; it reports completion through its callback,
        // possibly before Execute returns.
        virtual void Execute(host::CancellationToken cancellationToken) = 0;

    protected:
        Command(MenuSystem::AnimatedMenu* animatedMenu, Callback onCommandExecuted)
            : menu_(animatedMenu), _onCommandExecuted(std::move(onCommandExecuted)) {}

        host::Ref<MenuSystem::AnimatedMenu> menu_;
        const Callback _onCommandExecuted;
    };

    // Waits the menu's delay (copied when the command is made, not
    // cancellable), activates the menu and plays its entry.
    class OpenMenuCommand final : public Command {
    public:
        OpenMenuCommand(MenuSystem::AnimatedMenu* animatedMenu, Callback onCommandExecuted);
        float DelayInSec() const { return delayInSec_; }
        void Execute(host::CancellationToken cancellationToken) override;

    private:
        static host::Task<> OpenMenuAsync(host::CancellationToken cancellationToken, float delay,
                                          host::Ref<MenuSystem::AnimatedMenu> menu, Callback onCommandExecuted);
        float delayInSec_;
    };

    // Plays the menu's outro (touches off first), then deactivates it.
    class CloseMenuCommand final : public Command {
    public:
        CloseMenuCommand(MenuSystem::AnimatedMenu* animatedMenu, Callback onCommandExecuted)
            : Command(animatedMenu, std::move(onCommandExecuted)) {}
        void Execute(host::CancellationToken cancellationToken) override;

    private:
        static host::Task<> CloseMenuAsync(host::CancellationToken cancellationToken,
                                           host::Ref<MenuSystem::AnimatedMenu> menu, Callback onCommandExecuted);
    };

    // The registered manager; when there is none (or it is gone), the first
    // AnimatedMenuManager on an active object of the loaded scenes, or
    // nullptr.
    static AnimatedMenuManager* Instance();

    // Shows `animatedMenu`, after closing whatever menu will be showing by
    // then. Asking for the menu that will be showing anyway does nothing.
    void OpenMenu(AnimatedMenu& animatedMenu);
    // Closes whatever menu will be showing once every queued command has run.
    void CloseMenu();

    // For diagnostics and tests.
    bool IsIdle() const { return !_commandOnExecution; }
    std::size_t PendingCommandCount() const { return _pendingCommands.size(); }
    AnimatedMenu* MenuAfterAllCommandsExecuted() const { return _animatedMenuAfterAllCommandsExecuted.Get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Command::Callback MakeCallback();
    void ExecuteOrQueueCommand(std::shared_ptr<Command> command);
    void ExecuteCommand(std::shared_ptr<Command> command);
    void OnCommandExecuted(AnimatedMenu* animatedMenu);
    void ExecuteNextCommand();

    std::deque<std::shared_ptr<Command>> _pendingCommands;
    std::shared_ptr<Command> _commandOnExecution;
    host::Ref<AnimatedMenu> _animatedMenuAfterAllCommandsExecuted;
    std::optional<host::CancellationSource> _cts;
};

}  // namespace MenuSystem
