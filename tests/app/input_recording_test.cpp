// The recording file: what a run writes reads back exactly, and a damaged
// file is refused naming its line.
#include <gtest/gtest.h>

#include <string>

#include "input_recording.h"
#include "support/temp_dir.h"

namespace {

using app::InputRecording;
using app::RecordingError;
using testing_support::TempDir;

// The values are chosen to expose rounding or narrowing: the seed is the largest 32-bit unsigned
// number, and 1/60, 1/7 and 640/3 have no exact binary or short decimal form. The comparisons are
// exact, so the file must keep enough digits to restore the same float.
TEST(InputRecording, WhatIsWrittenReadsBackExactly) {
    TempDir dir;
    app::RecordingHeader header;
    header.seed = 4294967295u;
    header.frameDuration = 1.0f / 60.0f;
    header.level = 7;
    header.development = true;
    header.screen = {540, 960, 326.5f};
    header.progress = {3, 12, 1};
    // Two events share frame 122, so frames may repeat, and their order within the frame must
    // survive.
    const std::vector<app::RecordedPointerEvent> events = {
        {121, {host::PointerEventType::Press, 0, {360.0f, 640.0f}}},
        {122, {host::PointerEventType::Move, 0, {360.1f, 640.0f / 3.0f}}},
        {122, {host::PointerEventType::Move, 1, {-0.0001f, 1e7f}}},
        {125, {host::PointerEventType::Release, 0, {412.7f, 640.0f}}},
    };
    {
        // The inner scope destroys the writer before the file is read, so nothing is left in its
        // buffers.
        app::RecordingWriter writer(dir / "r.jsonl", header);
        writer.Screen({1, {720, 1280, 0.0f}});
        writer.FrameDuration(1, 0.1f);
        // Frame 2 gets no duration. The list read back starts at frame 1, so its middle entry is
        // filled with the header's 1/60.
        writer.FrameDuration(3, 1.0f / 7.0f);
        for (const auto& event : events) writer.Event(event);
        writer.End(300);
    }
    const InputRecording read = app::ReadRecording(dir / "r.jsonl");
    EXPECT_EQ(read.header, header);
    EXPECT_EQ(read.events, events);
    EXPECT_EQ(read.frameDurations, (std::vector<float>{0.1f, 1.0f / 60.0f, 1.0f / 7.0f}))
        << "a frame without its own duration has the header's";
    EXPECT_EQ(read.screens, (std::vector<app::ScreenChange>{{1, {720, 1280, 0.0f}}}));
    // The change belongs to frame 1: frame 0 still has the header's screen, and frame 5 keeps the
    // changed one because no later change replaces it.
    EXPECT_EQ(app::ScreenAt(read, 0), header.screen);
    EXPECT_EQ(app::ScreenAt(read, 5), (app::ScreenState{720, 1280, 0.0f}));
    EXPECT_EQ(read.endFrame, 300);
}

// Without End the file has no closing line, as after a run cut short; it is still readable, and
// the absent end frame tells the two apart.
TEST(InputRecording, ARunThatDidNotEndKeepsItsEvents) {
    TempDir dir;
    {
        app::RecordingWriter writer(dir / "r.jsonl", {});
        writer.Event({5, {host::PointerEventType::Press, 0, {1.0f, 2.0f}}});
    }
    const InputRecording read = app::ReadRecording(dir / "r.jsonl");
    EXPECT_EQ(read.events.size(), 1u);
    EXPECT_FALSE(read.endFrame);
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
    // The version 2 case has no other fields, yet the version is what gets reported: it is checked
    // before the rest of the header.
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
            // Reached only if nothing was thrown; without it, a damaged file that reads without
            // complaint would pass.
            ADD_FAILURE() << "read";
        } catch (const RecordingError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    EXPECT_THROW(app::ReadRecording("/nonexistent/r.jsonl"), RecordingError);
}

}  // namespace
