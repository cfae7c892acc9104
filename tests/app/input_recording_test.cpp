// The recording file: what a run writes reads back exactly, and a damaged
// file is refused naming its line.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <fmt/format.h>

#include "input_recording.h"
#include "support/temp_dir.h"

namespace {

using app::InputRecording;
using app::RecordingError;
using testing_support::TempDir;

TEST(InputRecording, WhatIsWrittenReadsBackExactly) {
    TempDir dir;
    app::RecordingHeader header;
    // The largest 32-bit unsigned value: a seed passed through a signed int would not come back
    // the same.
    header.seed = 4294967295u;
    // 1/60 has no exact decimal form, so the exact comparison below holds only if the file keeps
    // enough digits to restore the same float.
    header.frameDuration = 1.0f / 60.0f;
    header.level = 7;
    header.development = true;
    header.screen = {540, 960, 326.5f};
    header.progress = {3, 12, 1};
    // Two events share frame 122 and must keep their order. The positions include a fraction
    // without a finite decimal form, a small negative number and a very large one.
    const std::vector<app::RecordedPointerEvent> events = {
        {121, {host::PointerEventType::Press, 0, {360.0f, 640.0f}}},
        {122, {host::PointerEventType::Move, 0, {360.1f, 640.0f / 3.0f}}},
        {122, {host::PointerEventType::Move, 1, {-0.0001f, 1e7f}}},
        {125, {host::PointerEventType::Release, 0, {412.7f, 640.0f}}},
    };
    {
        // The writer is destroyed at the end of this block, before the file is read back.
        app::RecordingWriter writer(dir / "r.jsonl", header);
        // The lines go out in frame order, 1, 1, 3, then 121 to 125 and the end at 300, because
        // the reader refuses a frame that comes after a later one.
        writer.Screen({1, {720, 1280, 0.0f}});
        writer.FrameDuration(1, 0.1f);
        writer.FrameDuration(3, 1.0f / 7.0f);
        for (const auto& event : events) writer.Event(event);
        writer.End(300);
    }
    const InputRecording read = app::ReadRecording(dir / "r.jsonl");
    EXPECT_EQ(read.header, header);
    EXPECT_EQ(read.events, events);
    EXPECT_EQ(read.frameDurations, (std::vector<app::RecordedFrameDuration>{{1, 0.1f}, {3, 1.0f / 7.0f}}));
    // A duration holds for its own frame only: frame 2 falls back to the header's 1/60 although
    // frame 1 has 0.1.
    EXPECT_EQ(app::DurationAt(read, 1), 0.1f);
    EXPECT_EQ(app::DurationAt(read, 2), 1.0f / 60.0f) << "a frame without its own duration has the header's";
    EXPECT_EQ(app::DurationAt(read, 3), 1.0f / 7.0f);
    EXPECT_EQ(app::DurationAt(read, 4), 1.0f / 60.0f);
    EXPECT_EQ(read.screens, (std::vector<app::ScreenChange>{{1, {720, 1280, 0.0f}}}));
    // A screen lasts until the next change. Frame 0 is before the change at frame 1 and has the
    // header's screen; frame 5 still has the one set at frame 1.
    EXPECT_EQ(app::ScreenAt(read, 0), header.screen);
    EXPECT_EQ(app::ScreenAt(read, 5), (app::ScreenState{720, 1280, 0.0f}));
    EXPECT_EQ(read.endFrame, 300);
}

TEST(InputRecording, ARunThatDidNotEndKeepsItsEvents) {
    TempDir dir;
    {
        // End is not called, as when a run is killed. The reader accepts such a file and leaves
        // endFrame empty.
        app::RecordingWriter writer(dir / "r.jsonl", {});
        writer.Event({5, {host::PointerEventType::Press, 0, {1.0f, 2.0f}}});
    }
    const InputRecording read = app::ReadRecording(dir / "r.jsonl");
    EXPECT_EQ(read.events.size(), 1u);
    EXPECT_FALSE(read.endFrame);
    // A level that was not set must come back as not set, rather than as level 0.
    EXPECT_EQ(read.header.level, std::nullopt);
}

TEST(InputRecording, ADamagedFileIsRefusedNamingItsLine) {
    const std::string header =
        R"({"numbercubes-input": 1, "seed": 1, "frameDuration": 0.02, "level": null, "development": false, )"
        R"("screen": [720, 1280, 0], "progress": [-1, -1, -1]})"
        "\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // The line that lacks its closing brace ends in a newline on purpose: without one it would
    // count as a last line cut short, which gives only a warning. The last lines of other cases
    // have no newline but are whole JSON, so they are judged by their content.
    const Case cases[] = {
        {"", "r.jsonl: the recording is empty"},
        {"{\"seed\": 1}\n", "r.jsonl:1: not a numbercubes input recording"},
        {R"({"numbercubes-input": 2})", "r.jsonl:1: format version 2 is not known; this build reads version 1"},
        {header + "{\"frame\": 3, \"press\": 0, \"at\": [1, 2]\n", "r.jsonl:2: invalid JSON: "},
        {header + R"({"frame": 0, "press": 0, "at": [1, 2]})", "r.jsonl:2: frame must be from 1 to "},
        {header + R"({"frame": 3, "press": 0, "release": 0, "at": [1, 2]})", "r.jsonl:2: a line needs exactly one of"},
        {header + R"({"frame": 3, "move": 0})", "r.jsonl:2: 'at' is missing"},
        {header + "{\"frame\": 9, \"move\": 0, \"at\": [1, 2]}\n{\"frame\": 8, \"move\": 0, \"at\": [1, 2]}",
         "r.jsonl:3: frame 8 comes after frame 9"},
        {header + "{\"end\": 10}\n{\"frame\": 12, \"move\": 0, \"at\": [1, 2]}", "r.jsonl:3: a line after the recording's end"},
        {header + R"({"frame": 3, "dt": -1})", "r.jsonl:2: dt must be a finite number of at least 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TempDir dir;
        TempDir::WriteFile(dir / "r.jsonl", c.text);
        try {
            app::ReadRecording(dir / "r.jsonl");
            // Reached only when the damaged file was accepted.
            ADD_FAILURE() << "read";
        } catch (const RecordingError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    // A file that cannot be opened gives the same exception type as a damaged one, so a caller
    // needs one handler for both.
    EXPECT_THROW(app::ReadRecording("/nonexistent/r.jsonl"), RecordingError);
}

// The tests below count on these values: 0.02 is the duration of a frame without its own, and 720
// the screen's width before the first change.
const std::string kHeader =
    R"({"numbercubes-input": 1, "seed": 1, "frameDuration": 0.02, "level": null, "development": false, )"
    R"("screen": [720, 1280, 0], "progress": [-1, -1, -1]})"
    "\n";

// The file is named r.jsonl because the expected messages begin with that name.
InputRecording ReadText(const std::string& text) {
    TempDir dir;
    TempDir::WriteFile(dir / "r.jsonl", text);
    return app::ReadRecording(dir / "r.jsonl");
}

// Nested(3) gives [[[]]]: the brackets balance, so depth is the only thing wrong with the value.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Lines made to cost the reader (deep or huge values, numbers beyond every
// range) are refused naming their line, in a message of one short line.
TEST(InputRecording, HostileLinesAreRefusedInShortMessages) {
    const std::string huge = std::string(100000, '7');
    struct Case {
        std::string text;
        std::string message;
    };
    // Depth 100000 is past the parser's limit of 128; depth 100 is within it, so that value parses
    // and is refused for its type. 18446744073709551615 is 2^64 - 1, which would turn into -1 in a
    // signed 64-bit integer and pass as a pointer or a progress value if it were converted before
    // the range check. 1e400 is too large even for a double. The end at frame 5 is compared with
    // the last frame named, 9, and the message gives that frame's line.
    const Case cases[] = {
        {kHeader + R"({"frame": 3, "press": )" + Nested(100000) + R"(, "at": [1, 2]})",
         "r.jsonl:2: invalid JSON: values nest more than 128 deep"},
        {kHeader + R"({"frame": 3, "press": )" + Nested(100) + R"(, "at": [1, 2]})",
         "r.jsonl:2: the pointer must be a whole number, got [[[[[[[[[["},
        {kHeader + R"({"frame": 3, "press": ")" + std::string(100000, 'x') + R"(", "at": [1, 2]})",
         "r.jsonl:2: the pointer must be a whole number, got \"xxxxxxxx"},
        {kHeader + R"({"frame": 3, "dt": 1)" + huge + "}", "r.jsonl:2: invalid JSON: number overflow parsing '1777"},
        {kHeader + R"({"frame": 3, "dt": 1e400})", "r.jsonl:2: invalid JSON: number overflow parsing '1e400'"},
        {kHeader + R"({"dt": 0.01, "frame": 1000000000000})",
         "r.jsonl:2: frame must be from 1 to 2147483647, got 1000000000000"},
        {kHeader + R"({"dt": 0.01, "frame": 9223372036854775807})", "r.jsonl:2: frame must be from 1 to 2147483647"},
        {kHeader + R"({"frame": 3, "press": 18446744073709551615, "at": [1, 2]})",
         "r.jsonl:2: the pointer must be from -2147483648 to 2147483647, got 18446744073709551615"},
        {R"({"numbercubes-input": 1, "seed": 1, "frameDuration": 0.02, "level": null, "development": false, )"
         R"("screen": [720, 1280, 0], "progress": [-1, 18446744073709551615, -1]})",
         "r.jsonl:1: a stored progress value must be from -2147483648 to 2147483647, got 18446744073709551615"},
        {kHeader + R"({"frame": 3, "screen": [18446744073709551615, 1280, 0]})",
         "r.jsonl:2: the screen's width must be from 1 to 1000000"},
        {kHeader + R"({"end": 9223372036854775807})", "r.jsonl:2: end must be from 0 to 2147483647"},
        {kHeader + "{\"frame\": 3, \"move\": 0, \"at\": [1, 2]}\n{\"frame\": 9, \"dt\": 0.1}\n{\"end\": 5}\n",
         "r.jsonl:4: the end, frame 5, comes before frame 9 of line 3"},
        {kHeader + "{\"frame\": 9, \"dt\": 0.1}\n{\"frame\": 8, \"dt\": 0.1}\n", "r.jsonl:3: frame 8 comes after frame 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ReadText(c.text);
            ADD_FAILURE() << "read";
        } catch (const RecordingError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what.substr(0, 500);
            // Some values here are 100000 characters long, so a message that quoted one whole
            // would fail this.
            EXPECT_LT(what.size(), 400u) << what.substr(0, 500);
        }
    }
}

// Storage follows the lines, not the frame numbers they name.
TEST(InputRecording, FarFramesCostNoMoreThanNearOnes) {
    // A table with one float for each frame up to 2000000000 would take about 8 GB; this recording
    // has one duration and one screen change to keep.
    const InputRecording read = ReadText(kHeader + "{\"dt\": 0.01, \"frame\": 2000000000}\n" +
                                         "{\"frame\": 2147483647, \"screen\": [540, 960, 0]}\n{\"end\": 2147483647}\n");
    ASSERT_EQ(read.frameDurations.size(), 1u);
    EXPECT_EQ(app::DurationAt(read, 2000000000), 0.01f);
    EXPECT_EQ(app::DurationAt(read, 1999999999), 0.02f);
    // One frame before the change the header's width of 720 still holds; the change itself is at
    // the largest frame number the reader accepts.
    EXPECT_EQ(app::ScreenAt(read, 2147483646).width, 720);
    EXPECT_EQ(app::ScreenAt(read, 2147483647).width, 540);
    EXPECT_EQ(read.endFrame, 2147483647);
}

TEST(InputRecording, TheScreenOfAFrameIsTheLastChangeAtOrBeforeIt) {
    std::string text = kHeader;
    // The widths are 100 plus the frame: 102, 105, 105 and 109. Frame 5 comes twice, which is
    // allowed, since only a smaller frame number than the one before is refused. Doubled braces
    // are fmt's way to print one.
    for (int frame : {2, 5, 5, 9}) text += fmt::format("{{\"frame\": {}, \"screen\": [{}, 100, 0]}}\n", frame, 100 + frame);
    const InputRecording read = ReadText(text);
    // Frame 1 is before every change and has the header's 720, frame 4 still has the 102 of frame
    // 2, and frame 99 keeps the last change's 109.
    const std::pair<std::int64_t, int> expected[] = {{1, 720}, {2, 102}, {4, 102}, {5, 105}, {8, 105}, {9, 109}, {99, 109}};
    for (const auto& [frame, width] : expected) EXPECT_EQ(app::ScreenAt(read, frame).width, width) << frame;
}

// The disk filled while the run wrote its recording: what is whole replays.
TEST(InputRecording, ALastLineCutShortIsLeftOutWithAWarning) {
    const std::string whole = kHeader + "{\"frame\": 3, \"press\": 0, \"at\": [1, 2]}\n";
    const InputRecording read = ReadText(whole + R"({"frame": 4, "mo)");
    EXPECT_EQ(read.events.size(), 1u);
    ASSERT_TRUE(read.cutLastLine);
    EXPECT_NE(read.cutLastLine->find("r.jsonl:3: the last line is cut short"), std::string::npos) << *read.cutLastLine;
    EXPECT_FALSE(ReadText(whole).cutLastLine);

    // Only a last line without its newline counts as cut; a header cut short leaves nothing to replay.
    EXPECT_THROW(ReadText(whole + "{\"frame\": 4, \"mo\n"), RecordingError);
    // Here the last line lacks its newline but is whole; the broken line before it has one, so it
    // counts as damage and the file is refused.
    EXPECT_THROW(ReadText(whole + "{\"frame\": 4, \"mo\n{\"end\": 9}"), RecordingError);
    try {
        // The first 30 characters end inside the key "seed", so neither a seed nor a screen is
        // there to replay with.
        ReadText(kHeader.substr(0, 30));
        ADD_FAILURE() << "read";
    } catch (const RecordingError& e) {
        EXPECT_NE(std::string(e.what()).find("r.jsonl:1: the recording's first line is cut short"), std::string::npos)
            << e.what();
    }
}

}  // namespace
