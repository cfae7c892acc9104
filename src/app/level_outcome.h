#pragma once

#include "framework/levels/level_completed_event.h"
#include "host/core/connection.h"

namespace host {
class Host;
class Object;
}  // namespace host

namespace app {

enum class LevelOutcome { Playing, Won, Lost };

// Hears the level's verdict, the LevelCompletedEvent its play states have
// the progression manager send, so that a run can end on it
// (--exit-on-level-end) and its tests can see how it went. Every won level's
// stored progress is made durable (the preference store flushed) as the win
// is heard, before anything shows it.
class LevelOutcomeWatcher {
public:
    // `echo`: also print the verdict's line on standard output (not needed
    // when the log itself goes there).
    explicit LevelOutcomeWatcher(host::Host& host, bool echo = true);
    LevelOutcomeWatcher(const LevelOutcomeWatcher&) = delete;
    LevelOutcomeWatcher& operator=(const LevelOutcomeWatcher&) = delete;

    // The first verdict; later ones (the next level's) change nothing. It is
    // logged and printed as "numbercubes: level won" or "numbercubes: level lost".
    LevelOutcome Outcome() const { return outcome_; }
    // Unscaled seconds since the verdict (0 before it).
    float SecondsSinceEnd() const;

    void OnLevelCompleted(host::Object* sender,
                          Lumfield::Ostrel::Common::LevelManagement::Events::LevelCompletedEvent e);

private:
    host::Host& host_;
    bool echo_;
    host::Connection connection_;
    LevelOutcome outcome_ = LevelOutcome::Playing;
    float endedAt_ = 0.0f;
};

}  // namespace app
