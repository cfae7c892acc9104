# The fuzz targets (tests/fuzz) need clang's libFuzzer, while this build may
# use g++: they are built beside it, from the same sources, as a second
# CMake build in <build>/fuzzers, and each runs for a bounded time as a test.
# scripts/fuzz runs them for longer.
find_program(NC_FUZZ_CXX NAMES clang++-16 DOC "clang++ with libFuzzer, for the fuzz targets")
if(NOT NC_FUZZ_CXX)
  message(WARNING
    "Fuzz targets skipped: clang++-16 was not found. Install the Debian packages clang-16, llvm-16 and "
    "libclang-rt-16-dev (scripts/deps.sh installs them), or configure with -DNC_BUILD_FUZZERS=OFF.")
  return()
endif()

# clang without its sanitizer and fuzzer runtimes is a broken install, not an
# absent tool: stop here rather than skip.
set(nc_fuzz_probe "${CMAKE_BINARY_DIR}/CMakeFiles/fuzz-probe")
file(WRITE "${nc_fuzz_probe}/probe.cpp"
  "#include <cstddef>\n#include <cstdint>\n"
  "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
execute_process(
  COMMAND "${NC_FUZZ_CXX}" -fsanitize=fuzzer,address,undefined "${nc_fuzz_probe}/probe.cpp" -o "${nc_fuzz_probe}/probe"
  RESULT_VARIABLE nc_fuzz_probe_result OUTPUT_QUIET ERROR_VARIABLE nc_fuzz_probe_error)
if(NOT nc_fuzz_probe_result EQUAL 0)
  message(FATAL_ERROR
    "${NC_FUZZ_CXX} cannot link a libFuzzer target with ASan and UBSan: install the Debian package "
    "libclang-rt-16-dev (scripts/deps.sh installs it).\n${nc_fuzz_probe_error}")
endif()
message(STATUS "Fuzz targets: built with ${NC_FUZZ_CXX} in ${CMAKE_BINARY_DIR}/fuzzers")

# Jobs of the beside-build (its ninja does not share this build's job count).
cmake_host_system_information(RESULT nc_cores QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR nc_fuzz_jobs_default "(${nc_cores} + 1) / 2")
set(NC_FUZZ_BUILD_JOBS "${nc_fuzz_jobs_default}" CACHE STRING "Parallel jobs of the fuzz targets' build")
# Seconds each fuzz target runs as a test.
set(NC_FUZZ_TEST_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under ctest")

# The binary tools of this build (binutils with g++) serve the clang build
# too; left to itself it would look for LLVM's, which nothing installs.
set(nc_fuzz_tools)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(tool AR RANLIB LINKER ADDR2LINE NM OBJCOPY OBJDUMP READELF STRIP)
    if(CMAKE_${tool})
      list(APPEND nc_fuzz_tools "-DCMAKE_${tool}=${CMAKE_${tool}}")
    endif()
  endforeach()
  list(APPEND nc_fuzz_tools "-DCMAKE_DLLTOOL=")
endif()

include(ExternalProject)
set(nc_fuzz_build "${CMAKE_BINARY_DIR}/fuzzers")
ExternalProject_Add(nc_fuzzers
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${nc_fuzz_build}"
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${NC_FUZZ_CXX} -DCMAKE_BUILD_TYPE=Debug -DNC_FUZZ=ON ${nc_fuzz_tools}
  BUILD_COMMAND ${CMAKE_COMMAND} --build "${nc_fuzz_build}" -j ${NC_FUZZ_BUILD_JOBS}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  TEST_COMMAND "")

include("${PROJECT_SOURCE_DIR}/tests/fuzz/targets.cmake")
foreach(target IN LISTS NC_FUZZ_TARGETS)
  add_test(NAME fuzz.${target}
    COMMAND "${PROJECT_SOURCE_DIR}/tests/fuzz/run_fuzzer" "${nc_fuzz_build}/tests/fuzz/${target}"
            "${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${target}" "${CMAKE_BINARY_DIR}/fuzz-runs/${target}"
            ${NC_FUZZ_TEST_SECONDS})
  set_tests_properties(fuzz.${target} PROPERTIES
    ENVIRONMENT "NC_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 600 LABELS fuzz)
endforeach()
