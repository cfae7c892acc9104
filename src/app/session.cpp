/*
 * Carries one run from start-up to its exit status, steered by a recording, a script or the
 * player. Start applies a recorded screen and hooks up the recorder before it boots the game, and
 * makes the watchers and the script only once booting worked. After that the loop alternates
 * BetweenFrames, which decides whether to go on and queues input, with NextFrameDuration, which
 * replays or records the screen and frame length. Finish closes the recording and turns the
 * outcome into a status.
 */
#include "session.h"

#include <iostream>
#include <limits>

#include <fmt/format.h>

#include "framework/core/player_prefs_gateway.h"
#include "host/host.h"

namespace app {

namespace {

// Frames a replay runs past its last event when its recording has no end.
constexpr std::int64_t kFramesAfterAnUnendedRecording = 600;
// With --exit-on-level-end, a decided level ends the run a second later (the
// last eat plays out first).
constexpr float kSecondsShownAfterLevelEnd = 1.0f;

const char* VerdictWord(LevelVerdict verdict) {
    switch (verdict) {
        case LevelVerdict::Won: return "won";
        case LevelVerdict::Lost: return "lost";
        case LevelVerdict::Playing: return "playing";
    }
    return "playing";
}

}  // namespace

namespace {
ScreenState CurrentScreen(host::Host& host) {
    const host::Screen& screen = host.Input().GetScreen();
    return {screen.Width(), screen.Height(), screen.Dpi()};
}

void ApplyScreen(host::Host& host, const ScreenState& state) {
    host::Screen& screen = host.Input().GetScreen();
    screen.SetSize(state.width, state.height);
    screen.SetDpi(state.dpi);
}
}  // namespace

StoredProgress ReadStoredProgress(host::Host& host) {
    const host::PreferenceStore& store = host.Preferences();
    auto stored = [&](const char* key) { return store.HasKey(key) ? store.GetInt(key) : -1; };
    return {stored("Lumfield.Ostrel.Common__LastSuccessfulLevelIndex"),
            stored("Lumfield.Ostrel.Common__LastSuccessfulVirtualLevelIndex"),
            stored("Lumfield.Ostrel.Common__DidCompleteAtLeastOnce")};
}

RecordingHeader Session::HeaderFor(host::Host& host, const AppOptions& options, std::uint32_t seed) {
    RecordingHeader header;
    header.seed = seed;
    header.frameDuration = options.frameDuration;
    header.level = options.level;
    header.development = host.Platform().IsDevelopmentBuild();
    header.screen = CurrentScreen(host);
    header.progress = ReadStoredProgress(host);
    return header;
}

// Members are initialised in the header's order, so startUp_ reads the recorded level from the
// parameter before replay_ moves it away; declaring replay_ first would break this. A replay takes
// its recording's level and ignores --level.
Session::Session(host::Host& host, const AppOptions& options, std::optional<InputRecording> replay)
    : host_(host),
      options_(options),
      startUp_(host, replay ? replay->header.level : options.level),
      replay_(std::move(replay)) {}

// The observer holds a raw pointer to the recorder, so it has to go before the members are
// destroyed.
Session::~Session() { host_.Input().SetRoutingObserver({}); }

bool Session::Start() {
    if (replay_) {
        const RecordingHeader& header = replay_->header;
        ApplyScreen(host_, header.screen);
        if (ReadStoredProgress(host_) != header.progress)
            host_.Log().Warning(
                "numbercubes: the preference file's progress is not the recorded run's; the replay may take another "
                "course");
        if (replay_->cutLastLine) host_.Log().Warning("numbercubes: " + *replay_->cutLastLine);
        if (replay_->endFrame) {
            replayEnd_ = *replay_->endFrame;
        } else {
            // Recorded frames stay far below the top of the range: the sum cannot overflow.
            static_assert(kLastRecordableFrame < std::numeric_limits<std::int64_t>::max() - kFramesAfterAnUnendedRecording);
            // Counted from the last event: one at frame 1200 ends the replay at frame 1800, and a
            // recording without events ends at frame 600.
            replayEnd_ = (replay_->events.empty() ? 0 : replay_->events.back().frame) + kFramesAfterAnUnendedRecording;
            host_.Log().Warning(fmt::format(
                "numbercubes: the recording has no end (its run did not exit cleanly); replaying to frame {}",
                replayEnd_));
        }
    }
    if (!options_.record.empty()) {
        const RecordingHeader header = HeaderFor(host_, options_, options_.seed.value_or(0));
        recorder_ = std::make_unique<RecordingWriter>(options_.record, header);
        recordedScreen_ = header.screen;
        // A headless run has one fixed duration, already in the header, so only a windowed run
        // writes each frame's length.
        recordDurations_ = !options_.headless;
        RecordingWriter* recorder = recorder_.get();
        host::Host* host = &host_;
        host_.Input().SetRoutingObserver([recorder, host](const host::PointerEvent& event) {
            recorder->Event({host->Time().FrameCount(), event});
        });
    }
    // On failure watch_ stays null, which BetweenFrames, OutcomeLine and Finish take as a run that
    // never started.
    if (!startUp_.Begin()) return false;
    watch_ = std::make_unique<LevelWatch>(host_);
    // A headless run's log is on standard output already (unless --quiet).
    outcome_ = std::make_unique<LevelOutcomeWatcher>(host_, !options_.headless || options_.quiet);
    if (options_.moves)
        script_ = std::make_unique<MoveScript>(host_, *watch_, *NumberCubes::ParseDirectionLetters(*options_.moves));
    else if (options_.autoplay)
        script_ = std::make_unique<Autoplay>(host_, *watch_);
    return true;
}

bool Session::BetweenFrames() {
    if (!watch_) return false;
    // Updated before anything else, because the --levels check and the script below read it.
    watch_->Update();
    startUp_.BetweenFrames();
    if (options_.exitOnLevelEnd && outcome_->Outcome() != LevelOutcome::Playing &&
        outcome_->SecondsSinceEnd() >= kSecondsShownAfterLevelEnd)
        return false;
    const std::int64_t frame = host_.Time().FrameCount();
    // A replay returns from this block, so --levels and scripts have no say in it;
    // --exit-on-level-end, checked above, still does.
    if (replay_) {
        if (frame >= replayEnd_) return false;
        const auto& events = replay_->events;
        // Queues what the coming frame routes: with FrameCount() at 41, events up to frame 42. The
        // loop stops at the first later event, so it relies on the events being in frame order,
        // and nextReplayed_ keeps any from being queued twice.
        while (nextReplayed_ < events.size() && events[nextReplayed_].frame <= frame + 1)
            host_.Input().QueueEvent(events[nextReplayed_++].event);
        return true;
    }
    // Reaching the count is not enough: the run goes on until the end panel's button is shown.
    if (options_.levels && watch_->LevelsWon() >= *options_.levels && watch_->ShownEndPanelButton()) return false;
    if (script_) {
        script_->Step();
        if (script_->Finished()) {
            failure_ = script_->Failure();
            return false;
        }
    }
    return true;
}

float Session::NextFrameDuration(float measured) {
    const std::int64_t next = host_.Time().FrameCount() + 1;
    if (replay_) {
        // The window, if any, has just taken its own size: routing follows the recorded screen.
        ApplyScreen(host_, ScreenAt(*replay_, next));
        return DurationAt(*replay_, next);
    }
    if (recorder_) {
        // Only changes are written, compared with the last screen recorded, which starts as the
        // header's.
        if (const ScreenState screen = CurrentScreen(host_); screen != recordedScreen_) {
            recorder_->Screen({next, screen});
            recordedScreen_ = screen;
        }
        if (recordDurations_) recorder_->FrameDuration(next, measured);
    }
    return measured;
}

std::string Session::OutcomeLine() const {
    if (!watch_) return "playing - (not started)";
    const auto number = watch_->PlayerNumber();
    const std::string where = watch_->LevelIndex() >= 0 ? fmt::format("level {}", watch_->LevelIndex()) : "no level";
    return fmt::format("{} {} ({}, {} level{} won)", VerdictWord(watch_->Verdict()),
                       number ? std::to_string(*number) : "-", where, watch_->LevelsWon(),
                       watch_->LevelsWon() == 1 ? "" : "s");
}

int Session::Finish() {
    if (watch_) watch_->Update();
    if (recorder_) {
        // Detached first, so that no event can be written after the recording's end.
        host_.Input().SetRoutingObserver({});
        recorder_->End(host_.Time().FrameCount());
    }
    const std::string line = OutcomeLine();
    std::cout << line << std::endl;
    if (failure_) {
        host_.Log().Error("numbercubes: " + *failure_);
        std::cerr << "numbercubes: " << *failure_ << "\n";
        return 1;
    }
    // A script's failure has already returned 1 above, so it takes precedence over a lost level.
    if (options_.moves && watch_ && watch_->Verdict() == LevelVerdict::Lost) return kLevelLostExitCode;
    if (options_.exitOnLevelEnd && outcome_ && outcome_->Outcome() == LevelOutcome::Lost) return kLevelLostExitCode;
    return 0;
}

}  // namespace app
