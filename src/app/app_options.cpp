#include "app_options.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include <CLI/CLI.hpp>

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
    // Checked as the float it is kept in: "1e39" is positive as text but
    // infinite as a float, "1e-50" becomes 0, and "nan" passes any comparison.
    if (!std::isfinite(options.frameDuration) || !(options.frameDuration > 0.0f)) {
        const std::string text = parser.get_option("--frame-duration")->as<std::string>();
        return {std::nullopt, kUsageExitCode,
                fmt::format("--frame-duration: {} is not a positive number of seconds a float can hold (it reads as "
                            "{})\n\n{}",
                            text, options.frameDuration, parser.help())};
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
