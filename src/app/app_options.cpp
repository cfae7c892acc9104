#include "app_options.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "game/levels/level_solver.h"

namespace app {

namespace {
void Describe(CLI::App& parser, AppOptions& options) {
    parser.add_flag("--headless", options.headless, "Run without a window, at a fixed frame duration");
    parser.add_option("--frames", options.frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    parser.add_option("--frame-duration", options.frameDuration, "Seconds per frame when headless (default 1/60)")
        ->check(CLI::PositiveNumber);
    parser.add_option("--assets", options.assets, "Asset folder (default: next to the program)");
    parser.add_option("--prefs", options.preferences, "Preference file (default: the user's data folder)");
    parser.add_option("--seed", options.seed, "Seed of the random generator");
    parser.add_flag(
        "--development,!--release", [&options](std::int64_t count) { options.development = count > 0; },
        "Force a development build (developer menu) or a release build");
    parser.add_flag("--quiet", options.quiet, "Do not print the log to the console");

    auto* autoplay = parser.add_flag("--autoplay", options.autoplay,
                                     "Play every level with its shortest solution, on through the success panel");
    auto* moves = parser
                      .add_option_function<std::string>(
                          "--moves",
                          [&options](const std::string& text) {
                              std::size_t bad = 0;
                              if (!NumberCubes::ParseDirectionLetters(text, &bad))
                                  throw CLI::ValidationError("--moves", "expected letters R, L, U, D, got '" +
                                                                            text.substr(bad, 1) + "' in '" + text + "'");
                              options.moves = text;
                          },
                          "Swipe these directions on the first level (R, L, U, D), then print won, lost or playing")
                      ->type_name("SEQ");
    auto* level = parser.add_option("--level", options.level, "Start at this index of the level database")
                      ->type_name("I")
                      ->check(CLI::NonNegativeNumber);
    parser.add_option("--levels", options.levels, "Exit once this many levels are won")
        ->type_name("K")
        ->check(CLI::PositiveNumber);
    auto* record = parser.add_option("--record", options.record, "Write every pointer event to FILE")->type_name("FILE");
    auto* replay = parser.add_option("--replay", options.replay, "Play the pointer events of a recording back")
                       ->type_name("FILE")
                       ->check(CLI::ExistingFile);
    autoplay->excludes(moves);
    replay->excludes(autoplay)->excludes(moves)->excludes(level)->excludes(record);
    // A replay takes these from its recording.
    replay->excludes(parser.get_option("--seed"))
        ->excludes(parser.get_option("--frame-duration"))
        ->excludes(parser.get_option("--development"));
}
}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    AppOptions options;
    CLI::App parser("Number Cubes: swipe your cube, eat the smaller numbers.", "numbercubes");
    Describe(parser, options);
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, parser.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, kUsageExitCode, std::string(e.what()) + "\n\n" + parser.help()};
    }
    return {options, 0, {}};
}

std::filesystem::path DefaultPreferencesFile() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local/share";
    else base = ".";
    return base / "numbercubes" / "preferences.json";
}

}  // namespace app
