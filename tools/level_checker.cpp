/*
 * Solves Number Cubes levels without a window and reports, for each, the shortest winning swipes
 * or why there are none. RunLevelChecker parses the command line, and CheckLevels mounts the asset
 * folder in a quiet host and collects one LevelReport per level, in database or command line
 * order. The printing functions and the exit status then work from those reports alone. A fault in
 * one level is kept in its report so that the others are still checked, while a fault in the setup
 * is thrown and ends the run. Once a report's `error` is set, that message replaces the level's
 * result.
 */
#include "level_checker.h"

#include <ostream>
#include <stdexcept>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "framework/core/module_registry.h"
#include "framework/framework_types.h"
#include "framework/levels/prefab_level_database.h"
#include "game/game_types.h"
#include "game/levels/board_source.h"
#include "host/assets/asset_paths.h"
#include "host/assets/enum_table.h"
#include "host/assets/template.h"
#include "host/host.h"
#include "host/host_types.h"

namespace NumberCubes::Tools {

namespace {

namespace fs = std::filesystem;
using Lumfield::Ostrel::Common::LevelManagement::Databases::PrefabLevelDatabase;
using Lumfield::Ostrel::Common::LevelManagement::Levels::LevelType;
using Lumfield::Ostrel::Common::ModuleManagement::ModuleRegistry;

// The asset reader knows only the kinds registered here, and levels name kinds of the host, the
// framework and the game, so the three functions are needed, in layer order.
host::HostOptions CheckerHostOptions() {
    host::HostOptions options;
    options.registerTypes = {host::RegisterHostTypes, Lumfield::Ostrel::Common::RegisterFrameworkTypes,
                             NumberCubes::RegisterGameTypes};
    options.consoleLog = false;  // faults are reported by the checker itself
    return options;
}

// A file named on the command line as the asset reader names it: a file on
// disk inside the asset folder, or a path already relative to the folder.
std::string AssetPathOf(const std::string& file, const fs::path& folder) {
    // The overload with an error code returns false for a missing file instead of throwing. Such a
    // name is passed on unchanged, for the asset reader to find or refuse.
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return file;
    // Both sides are made canonical first, because the comparison is purely textual and would be
    // misled by links or ".." parts. With the folder /a/assets, /a/assets/Levels/Row.json becomes
    // Levels/Row.json, while /a/elsewhere.json becomes ../elsewhere.json and is refused below.
    const fs::path relative = fs::weakly_canonical(file).lexically_relative(fs::weakly_canonical(folder));
    if (relative.empty() || *relative.begin() == "..")
        throw std::invalid_argument(fmt::format("{}: the file is not inside the asset folder {} (give the folder with --assets)",
                                                file, folder.string()));
    // Asset paths use forward slashes on every platform, which the generic form guarantees.
    return relative.generic_string();
}

// The level's name: its root object's, the first part of the board's object path.
std::string RootName(const std::string& objectPath) { return objectPath.substr(0, objectPath.find('/')); }

// Reads and solves one level. Standard exceptions end up in `error` rather than leaving the
// function, so the caller can go on to the next level.
LevelReport CheckOne(host::Host& host, const std::string& path, const CheckerOptions& options) {
    LevelReport report;
    report.path = path;
    try {
        const host::Template& level = host.Assets().LoadAsset<host::Template>(path);
        // Until here the report carries the name as it was given, so that a failed load can still
        // be reported. The reader's own path replaces it: Levels/Row becomes Levels/Row.json.
        report.path = level.AssetPath();
        const std::vector<PlacedBoard> boards = PlacedBoards(level);
        if (boards.size() != 1) {
            report.error = fmt::format("{}: the level holds {} boards; a level is played on exactly one", report.path,
                                       boards.size());
            return report;
        }
        // The object path "Row/Board" gives "Row". A path without a slash is kept whole.
        report.name = RootName(boards[0].objectPath);
        report.solve = SolveBoard(boards[0].grid, options.limits);
        // The messages caught by the inner handler do not name the level, so it puts the path in
        // front. The outer handler passes messages on as they are.
        try {
            // Empty for a level that is not a tutorial. `tutorialOrder` then stays unset, which
            // the later steps read as nothing to prove.
            if (auto watched = WatchedTutorialCells(level)) {
                if (watched->size() < 2)
                    throw std::invalid_argument(fmt::format("the tutorial watches {} cubes; it needs two", watched->size()));
                // Stored before the proof, so a set `tutorialOrder` implies at least two watched
                // cells. OrderFault indexes them without checking again.
                report.watched = *watched;
                report.tutorialOrder = ProveTutorialOrder(boards[0].grid, (*watched)[0], (*watched)[1], options.limits);
            }
        } catch (const std::invalid_argument& e) {
            report.error = fmt::format("{}: {}", report.path, e.what());
        }
    } catch (const std::exception& e) {
        report.error = e.what();
    }
    return report;
}

// The shipped levels: the registry's level database, in play order.
std::vector<std::pair<std::string, std::string>> DatabaseLevels() {
    // The call takes no host, so it depends on CheckLevels having created one and mounted the
    // asset folder beforehand.
    const PrefabLevelDatabase* database = ModuleRegistry::LoadModule<PrefabLevelDatabase>();
    if (!database) throw std::runtime_error("the module registry lists no PrefabLevelDatabase");
    std::vector<std::pair<std::string, std::string>> levels;
    for (std::int32_t i = 0; i < database->LevelCount(); ++i) {
        const auto& entry = database->GetLevelWithIndex(i);
        // The next statement dereferences the prefab, so an entry without one has to stop the run
        // here.
        if (!entry.Prefab()) throw std::runtime_error(fmt::format("the level database's entry {} names no level", i));
        levels.emplace_back(entry.Prefab()->AssetPath(),
                            std::string(DescribeEnum(entry.LevelType()).NameOf(entry.LevelType())));
    }
    // Without this an empty database would check nothing and still exit as if the levels had
    // passed.
    if (levels.empty()) throw std::runtime_error("the level database lists no levels");
    return levels;
}

// Why a tutorial's order does not hold; empty when it does.
std::string OrderFault(const LevelReport& report, const SolveLimits& limits) {
    if (!report.tutorialOrder) return {};
    const TutorialOrder& order = *report.tutorialOrder;
    const BoardCellAt first = report.watched[0], second = report.watched[1];
    switch (order.verdict) {
        case TutorialOrder::Verdict::InOrder: return {};
        case TutorialOrder::Verdict::OutOfOrder:
            return fmt::format("not a tutorial: its second watched cube ({},{}) can be eaten before the first ({},{}): {}",
                               second.first, second.second, first.first, first.second, DirectionLetters(order.swipes));
        case TutorialOrder::Verdict::Undecided:
            return fmt::format("undecided: gave up proving the tutorial's order after {} positions (the limit is {})",
                               order.positions, limits.maxStates);
    }
    return {};
}

// The line of a level that could be read.
std::string Line(const LevelReport& report, const SolveLimits& limits) {
    // Expects a report without `error`. An unsolved board is reported first, then a tutorial's
    // wrong order, and only then the solution, for example: Levels/Row.json "Row": R (1 moves, 2
    // operators).
    const std::string head = fmt::format("{} \"{}\"", report.path, report.name);
    if (!report.solve.Solved()) return fmt::format("{}: {}", head, report.solve.Describe(limits));
    if (const std::string fault = OrderFault(report, limits); !fault.empty()) return fmt::format("{}: {}", head, fault);
    return fmt::format("{}: {} ({} moves, {} operators{})", head, report.solve.Describe(limits),
                       report.solve.swipes.size(), report.solve.operatorCount,
                       report.tutorialOrder ? ", its watched cubes only in order" : "");
}

void PrintTable(const std::vector<LevelReport>& reports, const SolveLimits& limits, std::ostream& out) {
    // LVL: the number a fresh player sees (the database order, from 1).
    out << "| LVL | level | type | file | operators | moves | shortest solution |\n";
    out << "|---|---|---|---|---|---|---|\n";
    // Unreadable and unsolved levels get a row too, so the numbering does not shift. For files
    // named on the command line the number is their position there, and the type stays empty
    // because only database levels are given one.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const LevelReport& r = reports[i];
        if (r.error) {
            out << fmt::format("| {} | | {} | {} | | | unreadable |\n", i + 1, r.levelType, r.path);
        } else if (!r.solve.Solved()) {
            // The moves cell stays blank, as there is no solution to count, and the last cell
            // gives the reason instead.
            out << fmt::format("| {} | {} | {} | {} | {} | | {} |\n", i + 1, r.name, r.levelType, r.path,
                               r.solve.operatorCount, r.solve.Describe(limits));
        } else if (const std::string fault = OrderFault(r, limits); !fault.empty()) {
            // The board is solved here, so its move count is shown even though the tutorial's
            // order fails.
            out << fmt::format("| {} | {} | {} | {} | {} | {} | {} |\n", i + 1, r.name, r.levelType, r.path,
                               r.solve.operatorCount, r.solve.swipes.size(), fault);
        } else {
            out << fmt::format("| {} | {} | {} | {} | {} | {} | `{}` |\n", i + 1, r.name, r.levelType, r.path,
                               r.solve.operatorCount, r.solve.swipes.size(), r.solve.Describe(limits));
        }
    }
}

// Lines naming each level whose operator count or solution length is below
// its predecessor's.
std::vector<std::string> FallsInDifficulty(const std::vector<LevelReport>& reports) {
    std::vector<std::string> falls;
    for (std::size_t i = 1; i < reports.size(); ++i) {
        const LevelReport &before = reports[i - 1], &r = reports[i];
        // Only direct neighbours are compared, and a pair with an unreadable or unsolved level is
        // skipped because its numbers mean nothing. Such a level already fails the run by itself.
        if (before.error || r.error || !before.solve.Solved() || !r.solve.Solved()) continue;
        if (r.solve.operatorCount < before.solve.operatorCount)
            falls.push_back(fmt::format("{} has fewer operators ({}) than {} ({})", r.path, r.solve.operatorCount,
                                        before.path, before.solve.operatorCount));
        // Checked separately from the operators, so one level can add two lines. Equal numbers are
        // not a fall.
        if (r.solve.swipes.size() < before.solve.swipes.size())
            falls.push_back(fmt::format("{} has a shorter solution ({} moves) than {} ({} moves)", r.path,
                                        r.solve.swipes.size(), before.path, before.solve.swipes.size()));
    }
    return falls;
}

}  // namespace

bool LevelReport::Passes() const {
    // An undecided search or proof does not pass either. `error` is not looked at, so callers must
    // test it first.
    return solve.Solved() && (!tutorialOrder || tutorialOrder->verdict == TutorialOrder::Verdict::InOrder);
}

std::vector<LevelReport> CheckLevels(const CheckerOptions& options, const fs::path& programFolder) {
    const auto folder = host::FindAssetFolder(options.assets, programFolder);
    if (!folder) throw std::runtime_error("no asset folder next to the program, in its data folder or in $XDG_DATA_DIRS; use --assets DIR");
    host::Host host(CheckerHostOptions());
    host.Assets().Mount(*folder);

    std::vector<LevelReport> reports;
    // An empty file list selects the whole database.
    if (options.files.empty()) {
        for (const auto& [path, type] : DatabaseLevels()) {
            reports.push_back(CheckOne(host, path, options));
            // CheckOne sees only a path. The type belongs to the database entry and is added
            // afterwards.
            reports.back().levelType = type;
        }
        return reports;
    }
    for (const std::string& file : options.files) {
        std::string path;
        try {
            path = AssetPathOf(file, *folder);
        } catch (const std::exception& e) {
            // A name that cannot be turned into an asset path still gets a report, which keeps the
            // command line's order and lets the remaining files run.
            LevelReport report;
            report.path = file;
            report.error = e.what();
            reports.push_back(std::move(report));
            continue;
        }
        reports.push_back(CheckOne(host, path, options));
    }
    return reports;
}

// Results go to `out` and faults to `err`. The return value sums up the whole run, with the worst
// finding deciding it.
int RunLevelChecker(const std::vector<std::string>& arguments, const fs::path& programFolder, std::ostream& out,
                    std::ostream& err) {
    CheckerOptions options;
    CLI::App parser("Finds the shortest winning swipes of Number Cubes levels, with the game's own rules.",
                    "numbercubes-levels");
    parser.add_option("files", options.files, "Level files (default: every level of the shipped level database)")
        ->type_name("FILE");
    parser.add_option("--assets", options.assets, "Asset folder (default: beside the program, installed, or in $XDG_DATA_DIRS)")
        ->type_name("DIR");
    // Zero and negative limits are refused during parsing. The help text takes its default from
    // the value already in `options`.
    parser.add_option("--max-states", options.limits.maxStates, "Positions a search may hold before it gives up")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    parser.add_flag("--table", options.table, "Print a Markdown table of the levels instead of one line each");
    parser.add_flag("--rising", options.rising,
                    "Also fail when a level has fewer operators or a shorter solution than the one before");
    parser.set_version_flag("--version", std::string("numbercubes-levels ") + NC_VERSION, "Print the version and exit");
    // CLI11 takes arguments from the back of the vector, so they are handed over in reverse:
    // {"--assets", "D", "F"} is passed as {"F", "D", "--assets"}. The program's name is not among
    // them.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        // CLI11 signals help and version by throwing. Both types derive from ParseError, so their
        // handlers must come before its handler, or asking for help would count as a bad command
        // line.
        parser.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << parser.help();
        return kAllWinnable;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        return kAllWinnable;
    } catch (const CLI::ParseError& e) {
        err << "numbercubes-levels: " << e.what() << "\n\n" << parser.help();
        return kBadCommandLine;
    }

    std::vector<LevelReport> reports;
    try {
        reports = CheckLevels(options, programFolder);
    } catch (const std::exception& e) {
        // Reached when the setup fails, as with no asset folder or an unusable database. No level
        // has been printed by then.
        err << "numbercubes-levels: " << e.what() << "\n";
        return kBadLevelFile;
    }
    if (options.table) PrintTable(reports, options.limits, out);
    bool unreadable = false, unwinnable = false;
    for (const LevelReport& report : reports) {
        // Errors go to `err` with or without the table, whereas the line per level is printed only
        // without it.
        if (report.error) err << "numbercubes-levels: " << *report.error << "\n";
        else if (!options.table) out << Line(report, options.limits) << "\n";
        unreadable = unreadable || report.error.has_value();
        // An unreadable level is not also counted as unwinnable, since its result says nothing.
        unwinnable = unwinnable || (!report.error && !report.Passes());
    }
    bool falls = false;
    if (options.rising) {
        for (const std::string& fall : FallsInDifficulty(reports)) {
            err << "numbercubes-levels: " << fall << "\n";
            falls = true;
        }
    }
    // The order sets the priority: one unreadable level outweighs lost levels and falls in
    // difficulty, which share a status.
    if (unreadable) return kBadLevelFile;
    if (unwinnable || falls) return kNotWinnable;
    return kAllWinnable;
}

}  // namespace NumberCubes::Tools
