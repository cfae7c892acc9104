/*
 * Passes the arguments, without the program name, to RunLevelChecker together with the folder the
 * program lies in.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "level_checker.h"

namespace {
std::filesystem::path ProgramFolder(const char* argv0) {
    std::error_code error;
    // Linux provides this link to the running program; where it cannot be read, argv[0] is used.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0).parent_path() : self.parent_path();
}
}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return NumberCubes::Tools::RunLevelChecker(arguments, ProgramFolder(argv[0]), std::cout, std::cerr);
}
