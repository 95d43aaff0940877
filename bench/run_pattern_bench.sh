#!/usr/bin/env bash
# Times a run with a large pattern file (--exclude-from) beside the same run without it, on a
# generated board of each format: what a pattern file of many plain lines costs. Prints one table
# of the medians and their ratio.
#
# Settings (environment):
#   PATTERN_FILES        files per board                     (default 100000)
#   PATTERN_LINES        plain lines of the pattern file     (default 1000000)
#   PATTERN_FORMATS      formats                             (default "listing files-bbs synchronet enigma")
#   BENCH_RUNS           timed runs per command              (default 5)
#   BENCH_WARMUP         warm-up runs per command            (default 1)
#   BENCH_DATA           boards, run directories, results    (default BUILD/bench-data)
#   BUILD                build directory of the program      (default build)
#   ZELVORIN             the program                         (default BUILD/zelvorin)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BUILD:-build}
case $build in /*) ;; *) build=$repo/$build ;; esac
program=${ZELVORIN:-$build/zelvorin}
data=${BENCH_DATA:-$build/bench-data}
files=${PATTERN_FILES:-100000}
lines=${PATTERN_LINES:-1000000}
formats=${PATTERN_FORMATS:-"listing files-bbs synchronet enigma"}
runs=${BENCH_RUNS:-5}
warmup=${BENCH_WARMUP:-1}

say() { printf '%s\n' "$*" >&2; }
die() { say "run_pattern_bench: $*"; exit 1; }

"$repo/tools/ensure-packages" hyperfine time || die "cannot install the tools it needs"
[ -x "$program" ] || die "$program not found: build it first (make build)"
mkdir -p "$data/results"

patterns=$data/patterns-$lines.ctl
if [ ! -f "$patterns" ]; then
  say "== generating a pattern file of $lines lines"
  python3 "$here/generate_patterns.py" "$lines" --out "$patterns" >/dev/null
fi

table=$data/results/pattern-table.md
{
  echo "PATTERN_FILES=$files PATTERN_LINES=$lines bench/run_pattern_bench.sh: medians of $runs runs after $warmup warm-up"
  echo
  echo "| format | files | pattern lines | without (s) | with (s) | with/without | peak RSS with (MB) |"
  echo "|---|---|---|---|---|---|---|"
} >"$table"

for format in $formats; do
  case $format in
    listing)
      cfg=$data/board-longtail-$files.cfg
      [ -f "$cfg" ] || python3 "$here/generate_listing.py" longtail "$files" --shape board \
        --out-dir "$data" >/dev/null ;;
    files-bbs | synchronet | enigma)
      cfg=$data/$format-$files.cfg
      [ -f "$cfg" ] || python3 "$here/generate_boards.py" "$format" "$files" --out-dir "$data" \
        >/dev/null ;;
    *) die "PATTERN_FORMATS: unknown \"$format\"" ;;
  esac
  run_dir=$data/run-patterns-$format-$files
  mkdir -p "$run_dir"
  base="cd '$run_dir' && env -u COMSPEC '$program' --from $format '../$(basename "$cfg")'"
  with="cd '$run_dir' && env -u COMSPEC '$program' --from $format --exclude-from '$patterns' '../$(basename "$cfg")'"
  say "== $format: one checked run with the patterns, then hyperfine"
  sh -c "$with" >/dev/null 2>"$run_dir/stderr.txt" ||
    { cat "$run_dir/stderr.txt" >&2; die "the program failed on the $format board"; }
  /usr/bin/time -v -o "$run_dir/time.txt" sh -c "$with" >/dev/null 2>&1
  rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$run_dir/time.txt")
  json=$data/results/patterns-$format-$files.json
  hyperfine --style none --output=pipe --runs "$runs" --warmup "$warmup" --export-json "$json" \
    -n without "$base" -n with "$with" >/dev/null
  python3 - "$json" "$format" "$files" "$lines" "$rss" >>"$table" <<'PY'
import json, sys
path, fmt, files, lines, rss = sys.argv[1:]
results = {r["command"]: r for r in json.load(open(path))["results"]}
a, b = results["without"]["median"], results["with"]["median"]
print(f"| {fmt} | {int(files):,} | {int(lines):,} | {a:.3f} | {b:.3f} | {b / a:.2f} | "
      f"{int(rss) / 1024:.1f} |")
PY
done
echo
cat "$table"
echo
echo "(also in $table)"
