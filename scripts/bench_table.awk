# Makes the table of scripts/bench. Input: the rows (work|program|ours|peer|
# what the peer is, and optionally |resident_bytes to compare that counter
# instead of the times) on standard input, then one file of results per
# benchmark program (Google Benchmark's JSON, one member a line).
function nanoseconds(value, unit) {
  if (unit == "us") return value * 1e3
  if (unit == "ms") return value * 1e6
  if (unit == "s") return value * 1e9
  return value
}
function show(ns) {
  if (ns == "") return "missing"
  if (ns >= 1e6) return sprintf("%.2f ms", ns / 1e6)
  if (ns >= 1e3) return sprintf("%.3g us", ns / 1e3)
  return sprintf("%.3g ns", ns)
}
function megabytes(bytes) {
  if (bytes == "") return "missing"
  return sprintf("%.1f MB", bytes / 1048576)
}
function allocations(value) {
  if (value == "") return "-"
  if (value + 0 >= 100) return sprintf("%.0f", value + 0)
  return sprintf("%.3g", value + 0)
}
FILENAME == "-" { rows[++count] = $0; next }
FNR == 1 { program = FILENAME; sub(/.*\//, "", program); sub(/\.json$/, "", program) }
# Every member of a run is a line of its own; a run ends with its brace.
/^ *"name": / { name = $0; sub(/^ *"name": "/, "", name); sub(/",$/, "", name); real = ""; unit = ""; allocs = ""; resident = "" }
/^ *"real_time": / { real = $2; sub(/,$/, "", real) }
/^ *"time_unit": / { unit = $2; gsub(/[",]/, "", unit) }
/^ *"allocs": / { allocs = $2; sub(/,$/, "", allocs) }
/^ *"resident_bytes": / { resident = $2; sub(/,$/, "", resident) }
/^ *}/ {
  if (name ~ /_median$/) {
    base = name; sub(/_median$/, "", base)
    time[program "|" base] = nanoseconds(real + 0, unit)
    if (allocs != "") alloc[program "|" base] = allocs
    if (resident != "") memory[program "|" base] = resident
  }
  name = ""
}
END {
  print "| work | ours | allocs | floor or peer | its time | allocs | ours / it |"
  print "|---|---|---|---|---|---|---|"
  for (r = 1; r <= count; ++r) {
    split(rows[r], part, "|")
    ours = part[2] "|" part[3]; peer = part[2] "|" part[4]
    if (part[6] == "resident_bytes") {
      ratio = (ours in memory && peer in memory && memory[peer] > 0) ? sprintf("%.2fx", memory[ours] / memory[peer]) : "-"
      printf "| %s | %s | - | %s | %s | - | %s |\n", part[1], megabytes(memory[ours]), part[5], megabytes(memory[peer]), ratio
      continue
    }
    ratio = (ours in time && peer in time && time[peer] > 0) ? sprintf("%.2fx", time[ours] / time[peer]) : "-"
    printf "| %s | %s | %s | %s | %s | %s | %s |\n", part[1], show(time[ours]), allocations(alloc[ours]), part[5],
      show(time[peer]), allocations(alloc[peer]), ratio
  }
}
