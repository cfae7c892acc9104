# The fuzz targets; each has <name>.cpp here and a seed corpus in corpus/<name>.
set(NC_FUZZ_TARGETS asset_fuzzer board_fuzzer preference_fuzzer journal_fuzzer recording_fuzzer)
