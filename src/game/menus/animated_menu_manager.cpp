#include "game/menus/animated_menu_manager.h"

#include "host/assets/describe.h"
#include "host/host.h"

namespace MenuSystem {

namespace {

// Whether the object, or one of its ancestors, is to be destroyed at the end
// of this frame.
bool IsOnItsWayOut(const host::SceneObject& object) {
    for (const host::SceneObject* o = &object; o; o = o->Parent())
        if (o->IsPendingDestroy()) return true;
    return false;
}

}  // namespace

namespace {
// The registered manager, kept by the host for its run.
struct Registration {
    host::Ref<AnimatedMenuManager> instance;
};
host::Ref<AnimatedMenuManager>& Registered(host::Host& host) { return host.PerRun().Get<Registration>().instance; }
}  // namespace

AnimatedMenuManager* AnimatedMenuManager::Instance() {
    if (!host::Host::HasCurrent()) return nullptr;
    host::Host& host = host::Host::Current();
    host::Ref<AnimatedMenuManager>& instance = Registered(host);
    if (AnimatedMenuManager* registered = instance.Get()) return registered;
    instance = host.FindComponent<AnimatedMenuManager>();
    return instance.Get();
}

void AnimatedMenuManager::OnCreate() {
    host::Ref<AnimatedMenuManager>& instance = Registered(GetHost());
    const AnimatedMenuManager* registered = instance.Get();
    // A manager whose level is being replaced (destroyed at the end of this
    // frame) gives way to the one the new level brings.
    if (registered && registered != this && !IsOnItsWayOut(registered->GetSceneObject())) {
        GetHost().Log().Warning("AnimatedMenuManager: " + ObjectName() + " is a second manager (the first is on " +
                                   registered->ObjectName() + "); it destroys itself");
        GetHost().Destroy(*this);
        return;
    }
    instance = host::Ref<AnimatedMenuManager>(this);
}

void AnimatedMenuManager::OnDestroy() {
    if (_cts) _cts->Cancel();
    host::Ref<AnimatedMenuManager>& instance = Registered(GetHost());
    if (instance == host::Ref<AnimatedMenuManager>(this)) instance.Reset();
}

void AnimatedMenuManager::OpenMenu(AnimatedMenu& animatedMenu) {
    if (AnimatedMenu* after = _animatedMenuAfterAllCommandsExecuted.Get()) {
        if (after == &animatedMenu) return;
        CloseMenu();
    }
    _animatedMenuAfterAllCommandsExecuted = host::Ref<AnimatedMenu>(&animatedMenu);
    ExecuteOrQueueCommand(std::make_shared<OpenMenuCommand>(&animatedMenu, MakeCallback()));
}

void AnimatedMenuManager::CloseMenu() {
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
    _cts.emplace();
    command->Execute(_cts->Token());
}

void AnimatedMenuManager::OnCommandExecuted(AnimatedMenu* /*animatedMenu*/) {
    _commandOnExecution.reset();
    _cts.reset();
    ExecuteNextCommand();
}

void AnimatedMenuManager::ExecuteNextCommand() {
    if (_pendingCommands.empty()) return;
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
    OpenMenuAsync(std::move(cancellationToken), delayInSec_, menu_, _onCommandExecuted).Forget();
}

host::Task<> AnimatedMenuManager::OpenMenuCommand::OpenMenuAsync(host::CancellationToken cancellationToken,
                                                                 float delay, host::Ref<MenuSystem::AnimatedMenu> menu,
                                                                 Callback onCommandExecuted) {
    co_await host::WaitForSeconds(delay);
    if (MenuSystem::AnimatedMenu* shown = menu.Get()) {
        shown->GetSceneObject().SetActive(true);
        if (menu) co_await menu->EntryAnimationAsync();
    }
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
    if (cancellationToken.IsCancellationRequested()) co_return;
    if (MenuSystem::AnimatedMenu* closed = menu.Get()) closed->GetSceneObject().SetActive(false);
    onCommandExecuted(menu.Get());
}

const host::TypeDescription& AnimatedMenuManager::Describe() {
    static const host::TypeDescription type = host::DescribeType<AnimatedMenuManager>("AnimatedMenuManager").Build();
    return type;
}

}  // namespace MenuSystem
