/*
 * Turns the command line into an AppOptions, or into an exit status with text to print.
 * ParseCommandLine owns both the options and the CLI11 parser; Describe ties each option to a
 * field or a small callback, so parsing fills the struct in place and leaves the default of an
 * option not given. Bad values are reported by validators or thrown from callbacks, and
 * ParseCommandLine turns either into a ParseResult without options. Nothing is printed here and
 * the process is not ended: both are left to the caller.
 */
#include "app_options.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include <CLI/CLI.hpp>

#include "game/levels/level_solver.h"

namespace app {

namespace {

// Arguments are echoed in messages as given, up to this length; a longer one
// shows the part around what is wrong.
constexpr std::size_t kLongestEcho = 60;

// A text of exactly 60 characters still comes back whole. One of 100 becomes its first 57, then
// "... (100 characters)".
std::string Echo(const std::string& text) {
    if (text.size() <= kLongestEcho) return text;
    return text.substr(0, kLongestEcho - 3) + "... (" + std::to_string(text.size()) + " characters)";
}

// `bad` is the zero-based index of the wrong letter and must lie inside the text; the message
// counts from 1. A long text is shown as a window of 60 characters that starts 30 before the
// letter. With 200 letters and bad = 100 the window starts at 70 and ends at 129, has dots on both
// sides, and the message says letter 101 of 200.
std::string BadLetterMessage(const std::string& text, std::size_t bad) {
    const std::string letter = text.substr(bad, 1);
    if (text.size() <= kLongestEcho) return "expected letters R, L, U, D, got '" + letter + "' in '" + text + "'";
    const std::size_t from = bad > kLongestEcho / 2 ? bad - kLongestEcho / 2 : 0;
    return fmt::format("expected letters R, L, U, D, got '{}' at letter {} of {}, in '{}{}{}'", letter, bad + 1,
                       text.size(), from > 0 ? "..." : "", text.substr(from, kLongestEcho),
                       from + kLongestEcho < text.size() ? "..." : "");
}

// CLI11's own range checks print their bounds in full: the largest double
// in 309 digits. These say the same in words.
CLI::Validator NumberAtLeast(double least, bool inclusive, const char* name) {
    // CLI11 reads an empty string from a validator as success and anything else as the error text.
    // The lambda copies its bounds, so the validator can outlive this call.
    return CLI::Validator(
        [least, inclusive](std::string& text) -> std::string {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value)) return "'" + Echo(text) + "' is not a number";
            // The bound itself passes only when inclusive: 0 is fine for kNonNegative and refused
            // by kPositive.
            if (inclusive ? value >= least : value > least) return {};
            return fmt::format("{} must be {} {}", Echo(text), inclusive ? "at least" : "more than", least);
        },
        name);
}
// These look at the bounds only; turning the text into the option's own type is a separate step of
// CLI11.
const CLI::Validator kNonNegative = NumberAtLeast(0.0, true, "NONNEGATIVE");
const CLI::Validator kPositive = NumberAtLeast(0.0, false, "POSITIVE");

// The parser keeps references into `options`, so the struct must stay alive and in place until
// parsing is done.
void Describe(CLI::App& parser, AppOptions& options) {
    parser.add_flag("--headless", options.headless, "Run without a window, at a fixed frame duration");
    parser.add_option("--frames", options.frames, "Run this many frames, then exit")->check(kNonNegative);
    parser.add_option("--frame-duration", options.frameDuration, "Seconds per frame when headless (default 1/60)")
        ->check(kPositive);
    parser.add_option("--assets", options.assets, "Asset folder (default: beside the program, installed, or in $XDG_DATA_DIRS)");
    parser.add_option("--prefs", options.preferences, "Preference file (default: the user's data folder)");
    parser.add_option("--seed", options.seed, "Seed of the random generator");
    // The "!" makes --release the negative form of the same flag, so it arrives with a count below
    // zero. With neither form given the callback does not run and `development` stays unset, which
    // differs from false.
    parser.add_flag(
        "--development,!--release", [&options](std::int64_t count) { options.development = count > 0; },
        "Force a development build (developer menu) or a release build");
    parser.add_flag("--quiet", options.quiet, "Do not print the log to the console");
    parser
        .add_option_function<std::string>(
            "--size",
            [&options](const std::string& text) {
                const auto size = ParseWindowSize(text);
                // ValidationError is a ParseError, so ParseCommandLine reports it like CLI11's own
                // errors, with the usage exit status.
                if (!size) throw CLI::ValidationError("--size", "expected WxH, for example 540x960, got '" + Echo(text) + "'");
                options.width = size->first;
                options.height = size->second;
            },
            "Window size in screen points, WxH (default 540x960)")
        ->type_name("WxH");
    // get_option throws for a name not yet added, so these lookups have to follow the two
    // registrations above.
    auto* frames = parser.get_option("--frames");
    auto* headless = parser.get_option("--headless");
    parser.add_option("--screenshot", options.screenshot, "Save the last frame as a PNG file when the run ends (needs --frames)")
        ->type_name("FILE")
        ->needs(frames)
        ->excludes(headless);
    parser.add_flag("--exit-on-level-end", options.exitOnLevelEnd,
                    "End the run a second after the level is won (status 0) or lost (status 3)");

    auto* autoplay = parser.add_flag("--autoplay", options.autoplay,
                                     "Play every level with its shortest solution, on through the success panel");
    auto* moves = parser
                      .add_option_function<std::string>(
                          "--moves",
                          [&options](const std::string& text) {
                              // The letters are checked here so that a typo stops the program
                              // before it runs, but the field keeps the text, not the parsed
                              // directions.
                              std::size_t bad = 0;
                              if (!NumberCubes::ParseDirectionLetters(text, &bad))
                                  throw CLI::ValidationError("--moves", BadLetterMessage(text, bad));
                              options.moves = text;
                          },
                          "Swipe these directions on the first level (R, L, U, D), then print won, lost or playing")
                      ->type_name("SEQ");
    auto* level = parser.add_option("--level", options.level, "Start at this index of the level database")
                      ->type_name("I")
                      ->check(kNonNegative);
    parser.add_option("--levels", options.levels, "Exit once this many levels are won")
        ->type_name("K")
        ->check(kPositive);
    auto* record = parser.add_option("--record", options.record, "Write every pointer event to FILE")->type_name("FILE");
    auto* replay = parser.add_option("--replay", options.replay, "Play the pointer events of a recording back")
                       ->type_name("FILE")
                       ->check(CLI::ExistingFile);
    // CLI11 records an exclusion on both options, so stating it from one side is enough.
    autoplay->excludes(moves);
    replay->excludes(autoplay)->excludes(moves)->excludes(level)->excludes(record);
    // A replay takes these from its recording.
    replay->excludes(parser.get_option("--seed"))
        ->excludes(parser.get_option("--frame-duration"))
        ->excludes(parser.get_option("--development"));
}
}  // namespace

// `arguments` must not include the program's name: CLI11 would take it for a stray argument.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    AppOptions options;
    CLI::App parser("Number Cubes: swipe your cube, eat the smaller numbers.", "numbercubes");
    Describe(parser, options);
    parser.set_version_flag("--version", std::string("numbercubes ") + NC_VERSION, "Print the version and exit");
    // CLI11's vector overload takes the arguments from the back, so they go in last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // The help and version signals derive from ParseError too, so their handlers must come first;
    // behind it, --help would end with status 2.
    try {
        parser.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, parser.help()};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, 0, std::string(e.what()) + "\n"};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, kUsageExitCode, std::string(e.what()) + "\n\n" + parser.help()};
    }
    // Checked as the float it is kept in: "1e39" is positive as text but
    // infinite as a float, "1e-50" becomes 0, and "nan" passes any comparison.
    if (!std::isfinite(options.frameDuration) || !(options.frameDuration > 0.0f)) {
        // The default of 1/60 passes the test above, so this point is reached only when the option
        // was given and its text can be fetched.
        const std::string text = parser.get_option("--frame-duration")->as<std::string>();
        return {std::nullopt, kUsageExitCode,
                fmt::format("--frame-duration: {} is not a positive number of seconds a float can hold (it reads as "
                            "{})\n\n{}",
                            Echo(text), options.frameDuration, parser.help())};
    }
    return {options, 0, {}};
}

// Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" as the
// height and is refused.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    constexpr int kLargest = 16384;
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto number = [](const std::string& digits) -> std::optional<int> {
        // Digits only, so signs and spaces fail. Five digits at most keep stoi from overflowing:
        // 99999 fits an int and then fails the range check.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int value = std::stoi(digits);
        if (value < 1 || value > kLargest) return std::nullopt;
        return value;
    };
    const auto width = number(text.substr(0, x)), height = number(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

// A variable that is set but empty counts as unset; with neither one usable the path is relative
// to the working directory. This only builds the path, it creates no folder.
std::filesystem::path DefaultPreferencesFile() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local/share";
    else base = ".";
    return base / "numbercubes" / "preferences.json";
}

}  // namespace app
