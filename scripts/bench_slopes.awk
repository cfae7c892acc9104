# Makes the growth lines of scripts/bench. Input: the slopes (work|program|
# benchmark at n1|n1|benchmark at n2|n2) on standard input, then one file of
# results per benchmark program (Google Benchmark's JSON, one member a line).
# For each: the factor the time grows by per tenfold size, and the log-log
# slope (1 for time in proportion to the size, 0 for a time that stays).
FILENAME == "-" { rows[++count] = $0; next }
FNR == 1 { program = FILENAME; sub(/.*\//, "", program); sub(/\.json$/, "", program) }
/^ *"name": / { name = $0; sub(/^ *"name": "/, "", name); sub(/",$/, "", name); real = "" }
/^ *"real_time": / { real = $2; sub(/,$/, "", real) }
/^ *}/ {
  # Both ends of a slope come from one program, so one unit serves.
  if (name ~ /_median$/) { base = name; sub(/_median$/, "", base); time[program "|" base] = real + 0 }
  name = ""
}
END {
  if (count == 0) exit
  print "| growth | per tenfold size | log-log slope |"
  print "|---|---|---|"
  for (r = 1; r <= count; ++r) {
    split(rows[r], part, "|")
    small = part[2] "|" part[3]; large = part[2] "|" part[5]
    if (!(small in time) || !(large in time) || time[small] <= 0 || part[4] + 0 <= 0 || part[6] + 0 <= part[4] + 0) {
      printf "| %s | missing | missing |\n", part[1]
      continue
    }
    slope = log(time[large] / time[small]) / log(part[6] / part[4])
    printf "| %s | %.2fx | %.2f |\n", part[1], exp(slope * log(10)), slope
  }
}
