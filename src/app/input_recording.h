#pragma once

// Recordings of a run's pointer events, so that a bug report can be played
// back: the same build on the same assets, given the same start, meets the
// same events at the same frames and so reaches the same outcome.
//
// A recording is JSON Lines, one object per line, written as the run goes
// (a run that crashes keeps what it had):
//
//   {"numbercubes-input": 1, "seed": 7, "frameDuration": 0.016666668, "level": null,
//    "development": false, "screen": [720, 1280, 0], "progress": [-1, -1, -1]}
//   {"frame": 212, "press": 0, "at": [360, 640]}
//   {"frame": 213, "move": 0, "at": [410.2, 640]}
//   {"frame": 216, "release": 0, "at": [460.5, 640]}
//   {"frame": 5, "dt": 0.0171}          (windowed runs: each frame's duration)
//   {"frame": 9, "screen": [540, 960, 96]}   (the screen changed before that frame)
//   {"end": 830}
//
// The header holds what the start depends on: the random seed, the frame
// duration, the --level given (null for none), the build kind, the screen
// (width, height, dots per inch) and the stored progress (last successful
// level index, last successful virtual index, completed at least once; -1
// for a value not stored). "frame" is the host's frame number in which the
// event was routed; "end" the frame number at which the run ended.
//
// A recording comes from outside (a bug report): the reader bounds what a
// line can cost. Frame numbers stay within what a run reaches (and within the
// end, when there is one), values nest at most as deep as in assets, and
// messages quote an excerpt of a bad value. A last line cut short (the disk
// filled while the run wrote it) is left out with a warning.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/input/input_system.h"

namespace app {

struct RecordedPointerEvent {
    std::int64_t frame = 0;
    host::PointerEvent event;
    bool operator==(const RecordedPointerEvent& other) const {
        return frame == other.frame && event.type == other.event.type && event.pointerId == other.event.pointerId &&
               event.position == other.event.position;
    }
};

struct ScreenState {
    int width = 720;
    int height = 1280;
    float dpi = 0.0f;
    bool operator==(const ScreenState&) const = default;
};

// A run counts its frames in 32 bits (--frames): over a year at 60 frames a
// second. Recorded frame numbers beyond it are damage.
inline constexpr std::int64_t kLastRecordableFrame = 2147483647;

struct RecordedFrameDuration {
    std::int64_t frame = 0;
    float seconds = 0.0f;
    bool operator==(const RecordedFrameDuration&) const = default;
};

struct ScreenChange {
    std::int64_t frame = 0;  // the first frame with this screen
    ScreenState screen;
    bool operator==(const ScreenChange&) const = default;
};

struct StoredProgress {
    std::int32_t lastSuccessfulLevelIndex = -1;
    std::int32_t lastSuccessfulVirtualLevelIndex = -1;
    std::int32_t didCompleteAtLeastOnce = -1;
    bool operator==(const StoredProgress&) const = default;
};

struct RecordingHeader {
    std::uint32_t seed = 0;
    float frameDuration = 1.0f / 60.0f;
    std::optional<int> level;
    bool development = false;
    ScreenState screen;
    StoredProgress progress;
    bool operator==(const RecordingHeader&) const = default;
};

struct InputRecording {
    RecordingHeader header;
    std::vector<RecordedPointerEvent> events;
    // Frame durations of a windowed run, in frame order (a frame recorded
    // twice keeps its last); empty for a run at a fixed duration.
    std::vector<RecordedFrameDuration> frameDurations;
    // Screens that changed during the run, in frame order.
    std::vector<ScreenChange> screens;
    std::optional<std::int64_t> endFrame;  // absent when the run did not end cleanly
    // "FILE:LINE: ..." when the last line was cut short and left out.
    std::optional<std::string> cutLastLine;

    bool operator==(const InputRecording&) const = default;
};

// A recording that cannot be read: "FILE:LINE: what is wrong".
class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The recorded screen of a frame: the last change at or before it, else the
// header's. Logarithmic in the number of changes.
ScreenState ScreenAt(const InputRecording& recording, std::int64_t frame);
// The recorded duration of a frame, else the header's. Logarithmic.
float DurationAt(const InputRecording& recording, std::int64_t frame);

// Reads a whole recording; throws RecordingError.
InputRecording ReadRecording(const std::filesystem::path& file);

// Writes a recording as the run goes; every line is flushed at once.
class RecordingWriter {
public:
    // Throws RecordingError when the file cannot be opened.
    RecordingWriter(const std::filesystem::path& file, const RecordingHeader& header);

    void Event(const RecordedPointerEvent& event);
    void FrameDuration(std::int64_t frame, float seconds);
    void Screen(const ScreenChange& change);
    void End(std::int64_t frame);

private:
    void Line(const std::string& json);

    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace app
