// The input recording's reader on arbitrary bytes, as a --replay of a file
// from a bug report would meet them: it reads or refuses with a
// RecordingError, never anything else; and what it reads, written back by the
// recorder, reads again to the same recording.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input_recording.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path made = base / ("numbercubes-fuzz-recording-" + std::to_string(::getpid()));
        fs::create_directories(made);
        std::atexit([] { fs::remove_all(Folder()); });
        return made;
    }();
    return folder;
}

void WriteBack(const app::InputRecording& recording, const fs::path& file) {
    app::RecordingWriter writer(file, recording.header);
    for (const auto& event : recording.events) writer.Event(event);
    for (const auto& duration : recording.frameDurations) writer.FrameDuration(duration.frame, duration.seconds);
    for (const auto& change : recording.screens) writer.Screen(change);
    if (recording.endFrame) writer.End(*recording.endFrame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path input = Folder() / "input.jsonl", again = Folder() / "again.jsonl";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    app::InputRecording read;
    try {
        read = app::ReadRecording(input);
    } catch (const app::RecordingError&) {
        return 0;
    }
    WriteBack(read, again);
    app::InputRecording reread = app::ReadRecording(again);
    // What was cut from the input is not written back.
    read.cutLastLine.reset();
    if (!(reread == read)) std::abort();
    return 0;
}
