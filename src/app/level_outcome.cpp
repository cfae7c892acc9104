#include "level_outcome.h"

#include <iostream>

#include "framework/core/event_bus.h"
#include "host/host.h"

namespace app {

using Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent;

LevelOutcomeWatcher::LevelOutcomeWatcher(host::Host& host, bool echo) : host_(host), echo_(echo) {
    using namespace Lumfield::Ostrel::Common::EventBus;
    connection_ = EventBus<LevelCompletedEvent>::Connect(
        EventListener<LevelCompletedEvent>::Bind<&LevelOutcomeWatcher::OnLevelCompleted>(*this));
}

void LevelOutcomeWatcher::OnLevelCompleted(host::Object* /*sender*/, LevelCompletedEvent e) {
    // The progression manager has stored the win before announcing it. It
    // is made durable now, before the win is shown or announced: frames of a
    // headless run follow each other without a pause, so the next level
    // would otherwise start, and a kill could come, before the writer's sync.
    if (e.IsSuccess()) host_.Preferences().Flush();
    if (outcome_ != LevelOutcome::Playing) return;
    outcome_ = e.IsSuccess() ? LevelOutcome::Won : LevelOutcome::Lost;
    endedAt_ = host_.Time().UnscaledTime();
    const char* line = e.IsSuccess() ? "numbercubes: level won" : "numbercubes: level lost";
    host_.Log().Info(line);
    if (echo_) std::cout << line << std::endl;
}

float LevelOutcomeWatcher::SecondsSinceEnd() const {
    return outcome_ == LevelOutcome::Playing ? 0.0f : host_.Time().UnscaledTime() - endedAt_;
}

}  // namespace app
