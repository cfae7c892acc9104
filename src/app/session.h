#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app_options.h"
#include "input_recording.h"
#include "level_outcome.h"
#include "level_watch.h"
#include "scripted_play.h"
#include "startup.h"

namespace host {
class Host;
}

namespace app {

// One run of the game between start-up and exit, for the headless loop and
// the window alike: start-up, the scripted play of --moves or --autoplay,
// --levels and --exit-on-level-end, and recording or replaying pointer
// events. The loop calls
// BetweenFrames before every frame (it queues what that frame routes) and
// NextFrameDuration for its length, and ends the run when BetweenFrames says
// so; Finish prints the outcome line and gives the exit status.
class Session {
public:
    // `replay`: the recording to play back (its header already applied to the
    // host's options). Throws RecordingError when --record cannot write.
    Session(host::Host& host, const AppOptions& options, std::optional<InputRecording> replay);
    ~Session();

    // Boots and asks for the first scene; false when the game cannot start.
    bool Start();
    // False once the run should end.
    bool BetweenFrames();
    // Just before each frame: the seconds it runs, a replay's recorded ones,
    // else `measured` (the fixed duration headless, the real time windowed,
    // which a recording of a windowed run keeps).
    float NextFrameDuration(float measured);

    // The outcome line ("won 15 (level 3, 2 levels won)"), printed on
    // standard output, and the exit status: 1 when a script could not go on,
    // kLevelLostExitCode when the level of --moves or --exit-on-level-end was
    // lost, else 0.
    int Finish();
    std::string OutcomeLine() const;
    // What the run knows of the game (the level, its verdict, the board).
    const LevelWatch& Watch() const { return *watch_; }

    // The header a recording of this run starts with.
    static RecordingHeader HeaderFor(host::Host& host, const AppOptions& options, std::uint32_t seed);

private:
    host::Host& host_;
    const AppOptions& options_;
    StartUp startUp_;
    std::unique_ptr<LevelWatch> watch_;
    std::unique_ptr<LevelOutcomeWatcher> outcome_;
    std::unique_ptr<ScriptedPlay> script_;
    std::optional<InputRecording> replay_;
    std::size_t nextReplayed_ = 0;
    std::int64_t replayEnd_ = 0;
    std::unique_ptr<RecordingWriter> recorder_;
    bool recordDurations_ = false;
    ScreenState recordedScreen_;
    std::optional<std::string> failure_;
};

// The stored progress in the host's preference store (-1 for none).
StoredProgress ReadStoredProgress(host::Host& host);

}  // namespace app
