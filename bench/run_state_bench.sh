#!/usr/bin/env bash
# Times the run of a board of FILES.BBS areas with --state and --period 7 over the state file
# that a year of nightly runs left, beside the same run without them, pinned to one CPU: what
# keeping the state costs. Prints the state file's size and one table of the medians and their
# ratio.
#
# Settings (environment):
#   STATE_FILES      files of the board                   (default 100000)
#   STATE_NIGHTS     nightly runs the state file holds    (default 365)
#   STATE_DOWNLOADS  downloads a day between them         (default 50)
#   BENCH_CPU        the CPU the runs are pinned to       (default 2)
#   BENCH_RUNS       timed runs per command               (default 10)
#   BENCH_WARMUP     warm-up runs per command             (default 2)
#   BENCH_DATA       boards, run directories, results     (default BUILD/bench-data)
#   BUILD            build directory of the program       (default build)
#   ZELVORIN         the program                          (default BUILD/zelvorin)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BUILD:-build}
case $build in /*) ;; *) build=$repo/$build ;; esac
program=${ZELVORIN:-$build/zelvorin}
data=${BENCH_DATA:-$build/bench-data}
files=${STATE_FILES:-100000}
nights=${STATE_NIGHTS:-365}
downloads=${STATE_DOWNLOADS:-50}
cpu=${BENCH_CPU:-2}
runs=${BENCH_RUNS:-10}
warmup=${BENCH_WARMUP:-2}

say() { printf '%s\n' "$*" >&2; }
die() { say "run_state_bench: $*"; exit 1; }

"$repo/tools/ensure-packages" hyperfine time util-linux || die "cannot install the tools it needs"
[ -x "$program" ] || die "$program not found: build it first (make build)"
cmake --build "$build" --target state_year_board >/dev/null || die "cannot build state_year_board"
mkdir -p "$data/results"

board=$data/state-year-$files-$nights-$downloads
if [ ! -f "$board/now.txt" ]; then
  say "== generating a board of $files files and the state of $nights nights"
  rm -rf "$board"
  "$build/bench/state_year_board" "$files" "$nights" "$downloads" "$board" >"$board.now"
  mv "$board.now" "$board/now.txt"
fi
now=$(cat "$board/now.txt")
size=$(stat -c %s "$board/TOPDL.STA")

# Each timed run starts from the year's state (a run adds its snapshot to it); the run without
# it copies the same file aside, so that both do the same before they start.
prepare_with="cp '$board/TOPDL.STA' '$board/run.sta'"
prepare_without="cp '$board/TOPDL.STA' '$board/spare.sta'"
run="cd '$board' && env -u COMSPEC ZELVORIN_TEST_NOW=$now taskset -c $cpu '$program' --from files-bbs"
without="$run cfg.txt"
with="$run --state run.sta --period 7 cfg.txt"
say "== one checked run with the state, then hyperfine (pinned to CPU $cpu)"
sh -c "$prepare_with && $with" >/dev/null 2>"$board/stderr.txt" ||
  { cat "$board/stderr.txt" >&2; die "the program failed with the state"; }
[ ! -s "$board/stderr.txt" ] || { cat "$board/stderr.txt" >&2; die "the run with the state warned"; }
sh -c "$prepare_with" && /usr/bin/time -v -o "$board/time.txt" sh -c "$with" >/dev/null 2>&1
rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$board/time.txt")
json=$data/results/state-$files-$nights.json
hyperfine --style none --output=pipe --runs "$runs" --warmup "$warmup" --export-json "$json" \
  --prepare "$prepare_without" -n without "$without" \
  --prepare "$prepare_with" -n "with --state --period 7" "$with" >/dev/null
table=$data/results/state-table.md
python3 - "$json" "$files" "$nights" "$downloads" "$size" "$rss" "$cpu" "$runs" "$warmup" \
  >"$table" <<'PY'
import json, sys
path, files, nights, downloads, size, rss, cpu, runs, warmup = sys.argv[1:]
results = {r["command"]: r for r in json.load(open(path))["results"]}
a, b = results["without"]["median"], results["with --state --period 7"]["median"]
print(f"bench/run_state_bench.sh: a board of {int(files):,} files (FILES.BBS), the state of "
      f"{int(nights)} nightly runs with {int(downloads)} downloads a day: {int(size):,} bytes "
      f"({int(size) / 1e6:.2f} MB); medians of {runs} runs after {warmup} warm-up, pinned to CPU {cpu}")
print()
print("| run | median (s) | min (s) | max (s) | ratio | peak RSS (MB) |")
print("|---|---|---|---|---|---|")
for name, r in (("without", results["without"]), ("with --state --period 7", results["with --state --period 7"])):
    print(f"| {name} | {r['median']:.4f} | {min(r['times']):.4f} | {max(r['times']):.4f} | "
          f"{r['median'] / a:.2f} | {int(rss) / 1024:.1f} |" if name != "without" else
          f"| {name} | {r['median']:.4f} | {min(r['times']):.4f} | {max(r['times']):.4f} | 1.00 | |")
PY
echo
cat "$table"
echo
echo "(also in $table)"
