#include "game/menus/animated_menu_manager.h"

#include "host/assets/describe.h"
#include "host/host.h"
#include "host/singleton_slot.h"

namespace MenuSystem {

namespace {

std::string SecondManagerWarning(const host::Component& second, const host::Component& first) {
    return "AnimatedMenuManager: " + second.ObjectName() + " is a second manager (the first is on " +
           first.ObjectName() + "); it destroys itself";
}

// Found among active objects when not registered. A second manager warns
// and destroys itself, unless the first one's level is being replaced
// (destroyed at the end of this frame): then it gives way to the one the new
// level brings.
constexpr host::SingletonPolicy kSingleton{
    .search = host::SingletonSearch::ActiveObjects,
    .duplicate = host::SingletonDuplicate::DestroyedWithWarning,
    .duplicateWarning = &SecondManagerWarning,
    .leavingInstanceGivesWay = true,
};
using Slot = host::SingletonSlot<AnimatedMenuManager, kSingleton>;

}  // namespace

AnimatedMenuManager* AnimatedMenuManager::Instance() { return Slot::Instance(); }

void AnimatedMenuManager::OnCreate() { Slot::Register(*this); }

void AnimatedMenuManager::OnDestroy() {
    if (_cts) _cts->Cancel();
    Slot::Release(*this);
}

void AnimatedMenuManager::OpenMenu(AnimatedMenu& animatedMenu) {
    // With A showing, OpenMenu(B) issues close A and then open B. A repeated OpenMenu(B) stops at
    // the equality test, even while A's outro is still playing.
    if (AnimatedMenu* after = _animatedMenuAfterAllCommandsExecuted.Get()) {
        if (after == &animatedMenu) return;
        CloseMenu();
    }
    // Set after CloseMenu, which clears this field, and before the command is issued, because the
    // command may complete before the call returns.
    _animatedMenuAfterAllCommandsExecuted = host::Ref<AnimatedMenu>(&animatedMenu);
    ExecuteOrQueueCommand(std::make_shared<OpenMenuCommand>(&animatedMenu, MakeCallback()));
}

void AnimatedMenuManager::CloseMenu() {
    // The command has to take the menu before the field is cleared below. With no menu to close it
    // still goes through the queue and completes when executed.
    ExecuteOrQueueCommand(
        std::make_shared<CloseMenuCommand>(_animatedMenuAfterAllCommandsExecuted.Get(), MakeCallback()));
    _animatedMenuAfterAllCommandsExecuted.Reset();
}

AnimatedMenuManager::Command::Callback AnimatedMenuManager::MakeCallback() {
    // Through a handle: a command never reports back after its manager has
    // gone (its token is cancelled then), but the handle keeps that a rule
    // of the manager rather than of every command.
    return [manager = host::Ref<AnimatedMenuManager>(this)](AnimatedMenu* animatedMenu) {
        if (AnimatedMenuManager* live = manager.Get()) live->OnCommandExecuted(animatedMenu);
    };
}

void AnimatedMenuManager::ExecuteOrQueueCommand(std::shared_ptr<Command> command) {
    // The slot stays filled until the running command reports back, so requests made in the
    // meantime are appended and keep their order.
    if (_commandOnExecution) {
        _pendingCommands.push_back(std::move(command));
        return;
    }
    ExecuteCommand(std::move(command));
}

void AnimatedMenuManager::ExecuteCommand(std::shared_ptr<Command> command) {
    // `command` keeps the command alive while Execute runs: a command that
    // completes at once has left the running slot before Execute returns.
    _commandOnExecution = command;
    // A new source replaces the previous one, so a cancellation concerns just the command started
    // here.
    _cts.emplace();
    command->Execute(_cts->Token());
}

void AnimatedMenuManager::OnCommandExecuted(AnimatedMenu* /*animatedMenu*/) {
    // Slot and source are cleared before the next command starts; clearing them afterwards would
    // wipe out the state of the command just begun.
    _commandOnExecution.reset();
    _cts.reset();
    ExecuteNextCommand();
}

void AnimatedMenuManager::ExecuteNextCommand() {
    if (_pendingCommands.empty()) return;
    // Taken off the queue before it executes, because a command that completes at once re-enters
    // this method from inside ExecuteCommand and must find its successor at the front.
    std::shared_ptr<Command> next = std::move(_pendingCommands.front());
    _pendingCommands.pop_front();
    ExecuteCommand(std::move(next));
}

// --- commands ------------------------------------------------------------------

AnimatedMenuManager::OpenMenuCommand::OpenMenuCommand(MenuSystem::AnimatedMenu* animatedMenu,
                                                      Callback onCommandExecuted)
    : Command(animatedMenu, std::move(onCommandExecuted)),
      delayInSec_(animatedMenu ? animatedMenu->DelayInSec() : 0.0f) {}

void AnimatedMenuManager::OpenMenuCommand::Execute(host::CancellationToken cancellationToken) {
    if (!menu_) {
        _onCommandExecuted(nullptr);
        return;
    }
    // The coroutine is static and receives its own copies of the token, menu handle and callback,
    // so it can outlive the command object.
    OpenMenuAsync(std::move(cancellationToken), delayInSec_, menu_, _onCommandExecuted).Forget();
}

host::Task<> AnimatedMenuManager::OpenMenuCommand::OpenMenuAsync(host::CancellationToken cancellationToken,
                                                                 float delay, host::Ref<MenuSystem::AnimatedMenu> menu,
                                                                 Callback onCommandExecuted) {
    co_await host::WaitForSeconds(delay);
    if (MenuSystem::AnimatedMenu* shown = menu.Get()) {
        shown->GetSceneObject().SetActive(true);
        // The handle is tested again because activating the object can run code that destroys the
        // menu.
        if (menu) co_await menu->EntryAnimationAsync();
    }
    // Cancellation is looked at only here: it holds back the report, not the activation or the
    // entry. A menu destroyed along the way is reported as nullptr, which still moves the queue
    // on.
    if (!cancellationToken.IsCancellationRequested()) onCommandExecuted(menu.Get());
}

void AnimatedMenuManager::CloseMenuCommand::Execute(host::CancellationToken cancellationToken) {
    if (!menu_) {
        _onCommandExecuted(nullptr);
        return;
    }
    CloseMenuAsync(std::move(cancellationToken), menu_, _onCommandExecuted).Forget();
}

host::Task<> AnimatedMenuManager::CloseMenuCommand::CloseMenuAsync(host::CancellationToken cancellationToken,
                                                                   host::Ref<MenuSystem::AnimatedMenu> menu,
                                                                   Callback onCommandExecuted) {
    co_await menu->OutroAnimationAsync();
    // Tested straight after the outro, so a cancelled close leaves the menu active and stays
    // silent.
    if (cancellationToken.IsCancellationRequested()) co_return;
    // The menu may have been destroyed during its outro; the callback below runs regardless, so
    // the commands behind it are not held up.
    if (MenuSystem::AnimatedMenu* closed = menu.Get()) closed->GetSceneObject().SetActive(false);
    onCommandExecuted(menu.Get());
}

const host::TypeDescription& AnimatedMenuManager::Describe() {
    static const host::TypeDescription type = host::DescribeType<AnimatedMenuManager>("AnimatedMenuManager").Build();
    return type;
}

}  // namespace MenuSystem
