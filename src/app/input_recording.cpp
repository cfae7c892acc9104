/*
 * Writes and reads recordings of pointer input as text with one JSON object per line: a header,
 * then pointer events, frame durations and screen changes, then an end line. ReadRecording passes
 * each line through ParseLine, the first to ReadHeader and the later ones to BodyReader, while a
 * LineReader puts the file and line number into every error it raises. RecordingWriter produces
 * the same keys, so a change to one side needs the other. ScreenAt and DurationAt search the lists
 * by frame and rely on the order BodyReader enforces.
 */
#include "input_recording.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/assets/json_text.h"
#include "host/assets/json_value.h"

namespace app {

namespace {

using nlohmann::json;

// ReadHeader accepts this version alone, so raising it makes existing recordings unreadable.
constexpr int kFormatVersion = 1;
constexpr const char* kFormatKey = "numbercubes-input";

// Reader and writer both take their keys from here, which keeps them in step.
const char* EventKey(host::PointerEventType type) {
    switch (type) {
        case host::PointerEventType::Press: return "press";
        case host::PointerEventType::Move: return "move";
        case host::PointerEventType::Release: return "release";
    }
    return "?";
}

// Floats go out as the double of the same value: reading that double back
// and narrowing it gives the very float written.
json Float(float value) { return static_cast<double>(value); }

// A value as short JSON text for a message.
std::string Excerpt(const json& value) { return host::JsonValue(&value).Excerpt(); }

// Checks values taken from one line and fails with a message that names the line. It keeps a
// reference to the path, which must outlive it.
class LineReader {
public:
    LineReader(const std::filesystem::path& file, int line) : file_(file), line_(line) {}

    // Throws and does not return, so the checks below can use a value right after testing it.
    [[noreturn]] void Fail(const std::string& what) const {
        throw RecordingError(fmt::format("{}:{}: {}", file_.string(), line_, what));
    }
    int Line() const { return line_; }
    // A key that is present with the value null counts as found, which is how the header's "level"
    // can say there is none. The reference points into `object`.
    const json& Field(const json& object, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) Fail(fmt::format("'{}' is missing", key));
        return *it;
    }
    // Both bounds are allowed values. A number written as 1.0 is a float to the JSON library and
    // is refused.
    std::int64_t Integer(const json& value, const char* what, std::int64_t min, std::int64_t max) const {
        if (!value.is_number_integer()) Fail(fmt::format("{} must be a whole number, got {}", what, Excerpt(value)));
        // An unsigned value above the signed range (2^64 - 1) must not wrap.
        const std::optional<std::int64_t> number = host::JsonValue(&value).GetInteger();
        if (!number || *number < min || *number > max)
            Fail(fmt::format("{} must be from {} to {}, got {}", what, min, max, Excerpt(value)));
        return *number;
    }
    // The range is tested as a double, before narrowing: 1e39 is a fine double but does not fit a
    // float, and converting it would be undefined. Whole numbers are accepted too.
    float Number(const json& value, const char* what, float min) const {
        if (!value.is_number()) Fail(fmt::format("{} must be a number, got {}", what, Excerpt(value)));
        const double number = value.get<double>();
        if (!std::isfinite(number) || number < min || number > std::numeric_limits<float>::max())
            Fail(fmt::format("{} must be a finite number of at least {}, got {}", what, min, Excerpt(value)));
        return static_cast<float>(number);
    }
    // Frames count from 1, which leaves 0 to mean "none yet" in BodyReader.
    std::int64_t Frame(const json& value) const { return Integer(value, "frame", 1, kLastRecordableFrame); }

private:
    const std::filesystem::path& file_;
    int line_;
};

ScreenState ReadScreen(const json& screen, const LineReader& reader) {
    if (!screen.is_array() || screen.size() != 3) reader.Fail("screen must be [width, height, dots per inch]");
    return {static_cast<int>(reader.Integer(screen[0], "the screen's width", 1, 1000000)),
            static_cast<int>(reader.Integer(screen[1], "the screen's height", 1, 1000000)),
            reader.Number(screen[2], "the screen's density", 0.0f)};
}

// The library makes a braced list an object only if each element is a pair led by a string, so
// this one becomes an array.
json ScreenJson(const ScreenState& screen) { return {screen.width, screen.height, Float(screen.dpi)}; }

RecordingHeader ReadHeader(const json& line, const LineReader& reader) {
    if (!line.contains(kFormatKey)) reader.Fail("not a numbercubes input recording (its first line has no \"numbercubes-input\")");
    // The version is checked before the other fields, so a file of another format gets this
    // message and not one about a missing key.
    if (reader.Integer(line[kFormatKey], "the format version", 0, 1000000) != kFormatVersion)
        reader.Fail(fmt::format("format version {} is not known; this build reads version {}", line[kFormatKey].dump(),
                                kFormatVersion));
    RecordingHeader header;
    header.seed = static_cast<std::uint32_t>(reader.Integer(reader.Field(line, "seed"), "seed", 0, 4294967295));
    header.frameDuration = reader.Number(reader.Field(line, "frameDuration"), "frameDuration", 1e-6f);
    const json& level = reader.Field(line, "level");
    // A null level leaves header.level unset, the counterpart of what RecordingWriter writes for
    // it.
    if (!level.is_null()) header.level = static_cast<int>(reader.Integer(level, "level", 0, 2147483647));
    const json& development = reader.Field(line, "development");
    if (!development.is_boolean()) reader.Fail("development must be true or false");
    header.development = development.get<bool>();
    header.screen = ReadScreen(reader.Field(line, "screen"), reader);
    const json& progress = reader.Field(line, "progress");
    if (!progress.is_array() || progress.size() != 3) reader.Fail("progress must hold three stored values");
    auto stored = [&](std::size_t i) {
        return static_cast<std::int32_t>(reader.Integer(progress[i], "a stored progress value", -2147483648LL, 2147483647));
    };
    // The values are assigned by position, so their order must match the array RecordingWriter's
    // constructor writes.
    header.progress = {stored(0), stored(1), stored(2)};
    return header;
}

// The body's lines, and the latest frame any of them named (which the end
// must not come before).
class BodyReader {
public:
    explicit BodyReader(InputRecording& recording) : recording_(recording) {}

    // Finds the kind of line by its key, trying "end", "screen" and "dt" in turn, and takes what
    // is left as a pointer event.
    void Read(const json& line, const LineReader& reader) {
        if (recording_.endFrame) reader.Fail("a line after the recording's end");
        if (line.contains("end")) {
            const std::int64_t end = reader.Integer(line["end"], "end", 0, kLastRecordableFrame);
            // The end may fall on the latest frame itself: after an event in frame 120, an end of
            // 120 passes and 119 fails.
            if (end < latestFrame_)
                reader.Fail(fmt::format("the end, frame {}, comes before frame {} of line {}", end, latestFrame_,
                                        latestLine_));
            recording_.endFrame = end;
            return;
        }
        const std::int64_t frame = reader.Frame(reader.Field(line, "frame"));
        // This maximum runs over the lines of all kinds, whereas InOrder compares within one list.
        // A screen change at frame 10 followed by a press at frame 8 is accepted, and the end must
        // then be at least 10.
        if (frame > latestFrame_) {
            latestFrame_ = frame;
            latestLine_ = reader.Line();
        }
        if (line.contains("screen")) {
            auto& screens = recording_.screens;
            InOrder(screens.empty() ? 0 : screens.back().frame, frame, reader);
            // Two changes in the same frame are both kept; ScreenAt picks the later one.
            screens.push_back({frame, ReadScreen(line["screen"], reader)});
            return;
        }
        if (line.contains("dt")) {
            const float seconds = reader.Number(line["dt"], "dt", 0.0f);
            auto& durations = recording_.frameDurations;
            InOrder(durations.empty() ? 0 : durations.back().frame, frame, reader);
            // A second duration for the same frame replaces the first, because DurationAt would
            // find the earlier entry of the two.
            if (!durations.empty() && durations.back().frame == frame) durations.back().seconds = seconds;
            else durations.push_back({frame, seconds});
            return;
        }
        RecordedPointerEvent recorded;
        recorded.frame = frame;
        int kinds = 0;
        // Each kind found overwrites the event, but a count other than one fails below, so a mixed
        // event is not stored.
        for (auto type : {host::PointerEventType::Press, host::PointerEventType::Move, host::PointerEventType::Release}) {
            if (!line.contains(EventKey(type))) continue;
            ++kinds;
            recorded.event.type = type;
            recorded.event.pointerId =
                static_cast<int>(reader.Integer(line[EventKey(type)], "the pointer", -2147483648LL, 2147483647));
        }
        if (kinds != 1)
            reader.Fail("a line needs exactly one of \"press\", \"move\", \"release\", \"dt\", \"screen\" or \"end\"");
        const json& at = reader.Field(line, "at");
        if (!at.is_array() || at.size() != 2) reader.Fail("at must be [x, y] in pixels");
        recorded.event.position = host::Vec2(reader.Number(at[0], "x", -1e9f), reader.Number(at[1], "y", -1e9f));
        auto& events = recording_.events;
        InOrder(events.empty() ? 0 : events.back().frame, frame, reader);
        events.push_back(recorded);
    }

private:
    // Equal frames pass, as one frame can hold several events. For an empty list `previous` is 0,
    // below any valid frame.
    static void InOrder(std::int64_t previous, std::int64_t frame, const LineReader& reader) {
        if (frame < previous) reader.Fail(fmt::format("frame {} comes after frame {}", frame, previous));
    }

    InputRecording& recording_;
    std::int64_t latestFrame_ = 0;
    int latestLine_ = 0;
};

// One line's JSON. A line that is not JSON fails, but for a last line
// without its newline: a line cut short, for which this gives nothing.
std::optional<json> ParseLine(const std::string& text, const LineReader& reader, bool lastWithoutNewline) {
    // Nesting is checked on the raw text, before the parser builds any values, and is not excused
    // on a cut line.
    if (host::JsonNestsDeeperThan(text))
        reader.Fail(fmt::format("invalid JSON: values nest more than {} deep", host::kMaxJsonDepth));
    // parse_error derives from json::exception, so it must be caught first. Only a syntax error on
    // an unfinished last line is forgiven; a last line that lacks its newline but parses is used
    // as usual.
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        if (lastWithoutNewline) return std::nullopt;
        reader.Fail("invalid JSON: " + host::JsonLibraryProblem(e.what()));
    } catch (const json::exception& e) {
        // For example a number beyond the range of a double (1e400).
        reader.Fail("invalid JSON: " + host::JsonLibraryProblem(e.what()));
    }
}

}  // namespace

// A screen holds until the next change. With changes at frames 10 and 50, frame 9 gives the
// header's screen, 10 to 49 the first change, and 50 onward the second.
ScreenState ScreenAt(const InputRecording& recording, std::int64_t frame) {
    const auto& screens = recording.screens;
    const auto after = std::upper_bound(screens.begin(), screens.end(), frame,
                                        [](std::int64_t f, const ScreenChange& change) { return f < change.frame; });
    return after == screens.begin() ? recording.header.screen : std::prev(after)->screen;
}

// Unlike a screen, a duration counts for its own frame only: with one entry at frame 10, frame 11
// is back to the header's duration.
float DurationAt(const InputRecording& recording, std::int64_t frame) {
    const auto& durations = recording.frameDurations;
    const auto it = std::lower_bound(durations.begin(), durations.end(), frame,
                                     [](const RecordedFrameDuration& d, std::int64_t f) { return d.frame < f; });
    return it != durations.end() && it->frame == frame ? it->seconds : recording.header.frameDuration;
}

// Throws RecordingError for a file it cannot use, but returns normally with cutLastLine set when
// just the last line is broken off. A missing end line is no error either; endFrame then stays
// unset.
InputRecording ReadRecording(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError(fmt::format("{}: cannot open the recording", file.string()));
    InputRecording recording;
    BodyReader body(recording);
    bool header = false;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        // Blank lines are skipped after being counted, so the numbers in messages match the file.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        const LineReader reader(file, number);
        // getline meets the end of the file only on a line without its newline.
        const bool lastWithoutNewline = in.eof();
        const std::optional<json> line = ParseLine(text, reader, lastWithoutNewline);
        if (!line) {
            // Without a header there is no seed or screen to start from, so here a cut line is an
            // error.
            if (!header) reader.Fail("the recording's first line is cut short");
            recording.cutLastLine = fmt::format(
                "{}:{}: the last line is cut short (the recording stopped mid-line); it is left out", file.string(),
                number);
            break;
        }
        if (!line->is_object()) reader.Fail("each line must be one JSON object");
        if (!header) {
            recording.header = ReadHeader(*line, reader);
            header = true;
        } else {
            body.Read(*line, reader);
        }
    }
    if (!header) throw RecordingError(fmt::format("{}: the recording is empty", file.string()));
    return recording;
}

// Empties an existing file and writes the header at once, so even a run without input leaves a
// readable recording.
RecordingWriter::RecordingWriter(const std::filesystem::path& file, const RecordingHeader& header)
    : file_(file), out_(file, std::ios::trunc) {
    if (!out_) throw RecordingError(fmt::format("{}: cannot write the recording", file.string()));
    json line = {{kFormatKey, kFormatVersion},
                 {"seed", header.seed},
                 {"frameDuration", Float(header.frameDuration)},
                 {"level", header.level ? json(*header.level) : json(nullptr)},
                 {"development", header.development},
                 {"screen", ScreenJson(header.screen)},
                 {"progress",
                  {header.progress.lastSuccessfulLevelIndex, header.progress.lastSuccessfulVirtualLevelIndex,
                   header.progress.didCompleteAtLeastOnce}}};
    Line(line.dump());
}

// The pointer's id is the value of the kind's key: a press of pointer 0 at (10.5, 20) in frame 12
// is {"at":[10.5,20.0],"frame":12,"press":0}. Frames must not go backwards within a kind; that is
// not checked here, but BodyReader refuses such a file.
void RecordingWriter::Event(const RecordedPointerEvent& event) {
    json line = {{"frame", event.frame},
                 {EventKey(event.event.type), event.event.pointerId},
                 {"at", {Float(event.event.position.x), Float(event.event.position.y)}}};
    Line(line.dump());
}

void RecordingWriter::FrameDuration(std::int64_t frame, float seconds) {
    Line(json{{"frame", frame}, {"dt", Float(seconds)}}.dump());
}

void RecordingWriter::Screen(const ScreenChange& change) {
    Line(json{{"frame", change.frame}, {"screen", ScreenJson(change.screen)}}.dump());
}

// Must be the last call, with a frame no earlier than any written, or the file will not read back.
void RecordingWriter::End(std::int64_t frame) { Line(json{{"end", frame}}.dump()); }

// Flushing after each line means a run that dies early loses at most the line being written, the
// case ParseLine allows for. It also makes a failed write, such as on a full disk, throw at that
// line.
void RecordingWriter::Line(const std::string& text) {
    out_ << text << '\n';
    out_.flush();
    if (!out_) throw RecordingError(fmt::format("{}: writing the recording failed", file_.string()));
}

}  // namespace app
