#pragma once

// The 200-object level the level benchmarks share: a 13 x 12 board (46
// walls, the player and 70 operators) under a level that includes a
// 10-object shell. Each benchmark names its own kinds for the cubes' number
// field and the shell's labels.

#include <filesystem>
#include <fstream>
#include <string>

namespace bench_support {

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Writes Board/Legend.json, Templates/Shell.json and Levels/Level.json into
// `folder`; the board's templates (Board/Wall, Board/Player, Board/Operator)
// are the caller's. `numberField`: "Kind.field" of the cubes' number.
inline void WriteBenchLevel(const std::filesystem::path& folder, const std::string& numberField,
                            const std::string& labelKind) {
    WriteFile(folder / "Board/Legend.json", R"({"kind": "BoardLegend", "wall": {"template": "Board/Wall"},
        "player": {"template": "Board/Player", "number": ")" + numberField + R"("},
        "adder": {"template": "Board/Operator", "number": ")" + numberField + R"(", "tag": "Adder"},
        "multiplier": {"template": "Board/Operator", "number": ")" + numberField + R"(", "tag": "Multiplier"},
        "divider": {"template": "Board/Operator", "number": ")" + numberField + R"(", "tag": "Divider"}})");
    std::string shellChildren;
    for (int i = 0; i < 9; ++i)
        shellChildren += std::string(i ? ", " : "") + R"({"name": "Part)" + std::to_string(i) +
                         R"(", "components": [{"kind": ")" + labelKind + R"(", "text": "part"}]})";
    WriteFile(folder / "Templates/Shell.json",
              R"({"kind": "Template", "root": {"name": "Shell", "children": [)" + shellChildren + "]}}");
    std::string rows;
    int operators = 0;
    const char* symbols[] = {"+3", "x2", "/2"};
    for (int r = 0; r < 12; ++r) {
        std::string row;
        for (int c = 0; c < 13; ++c) {
            std::string cell = ".";
            if (r == 0 || r == 11 || c == 0 || c == 12) cell = "#";
            else if (r == 1 && c == 1) cell = "P5";
            else if (operators < 70 && (r * 13 + c) % 3 != 0) cell = symbols[operators++ % 3];
            row += (c ? " " : "") + cell;
        }
        rows += std::string(r ? ", " : "") + "\"" + row + "\"";
    }
    WriteFile(folder / "Levels/Level.json", R"({"kind": "Template", "root": {"name": "Level", "children": [
        {"include": "Templates/Shell"}, {"name": "Board", "board": {"legend": "Board/Legend", "rows": [)" +
                                                rows + "]}}]}}");
}

}  // namespace bench_support
