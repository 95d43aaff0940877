#!/usr/bin/env bash
# Times the run of a board with --state and --period 7 over the state file that a year of nightly
# runs left, beside the same run without them, pinned to one CPU: what keeping the state costs.
# The board is made as FILES.BBS areas and as an ENiGMA database of the same files. Prints the
# state file's size and one table of the medians and their ratio.
#
# Settings (environment):
#   STATE_FILES      files of the board                   (default 100000)
#   STATE_NIGHTS     nightly runs the state file holds    (default 365)
#   STATE_DOWNLOADS  downloads a day between them         (default 50)
#   STATE_FORMATS    formats                              (default "files-bbs enigma")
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
formats=${STATE_FORMATS:-"files-bbs enigma"}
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
if [ ! -f "$board/enigma.cfg" ]; then
  say "== the same board as an ENiGMA database"
  python3 - "$board" "$repo/examples/enigma/schema.sql" <<'PY'
import os, sqlite3, sys
board, schema = sys.argv[1:]
path = os.path.join(board, "file.sqlite3")
if os.path.exists(path):
    os.remove(path)
db = sqlite3.connect(path)
# The full-text index and its triggers are left out: the reading never touches them.
kept, skip = [], False
for line in open(schema).read().splitlines():
    if line.startswith("CREATE VIRTUAL TABLE") or line.startswith("CREATE TRIGGER"):
        skip = True
    if not skip:
        kept.append(line)
    if skip and line.rstrip().endswith(";") and (line.startswith(")") or line.startswith("END")):
        skip = False
db.executescript("\n".join(kept))
files, meta = [], []
for i, line in enumerate(open(os.path.join(board, "board.tsv"), encoding="latin-1"), 1):
    area, name, count = line.rstrip("\n").split("\t")
    files.append((i, area, "%016x" % i, name, "main", "a file", "2024-05-01T12:00:00.000-06:00"))
    meta.append((i, "dl_count", count))
db.executemany("INSERT INTO file (file_id, area_tag, file_sha256, file_name, storage_tag, desc,"
               " upload_timestamp) VALUES (?, ?, ?, ?, ?, ?, ?)", files)
db.executemany("INSERT INTO file_meta VALUES (?, ?, ?)", meta)
db.commit()
db.close()
with open(os.path.join(board, "enigma.cfg"), "wb") as f:
    f.write(b"file.sqlite3\r\nThis week's top\r\nTOPDL.ANS\r\nTOPDL.ASC\r\n")
PY
fi
now=$(cat "$board/now.txt")
size=$(stat -c %s "$board/TOPDL.STA")

table=$data/results/state-table.md
{
  echo "bench/run_state_bench.sh: a board of $files files, the state of $nights nightly runs with" \
    "$downloads downloads a day: $size bytes; medians of $runs runs after $warmup warm-up," \
    "pinned to CPU $cpu"
  echo
  echo "| format | without (s) | with --state --period 7 (s) | with/without | peak RSS without (MB) | with (MB) |"
  echo "|---|---|---|---|---|---|"
} >"$table"
# Each timed run starts from the year's state (a run adds its snapshot to it); the run without
# it copies the same file aside, so that both do the same before they start.
prepare_with="cp '$board/TOPDL.STA' '$board/run.sta'"
prepare_without="cp '$board/TOPDL.STA' '$board/spare.sta'"
for format in $formats; do
  case $format in
    files-bbs) cfg=cfg.txt ;;
    enigma) cfg=enigma.cfg ;;
    *) die "STATE_FORMATS: unknown \"$format\"" ;;
  esac
  run="cd '$board' && env -u COMSPEC ZELVORIN_TEST_NOW=$now taskset -c $cpu '$program' --from $format"
  without="$run $cfg"
  with="$run --state run.sta --period 7 $cfg"
  say "== $format: one checked run with the state, then hyperfine (pinned to CPU $cpu)"
  sh -c "$prepare_with && $with" >/dev/null 2>"$board/stderr.txt" ||
    { cat "$board/stderr.txt" >&2; die "the program failed with the state"; }
  [ ! -s "$board/stderr.txt" ] || { cat "$board/stderr.txt" >&2; die "the run with the state warned"; }
  /usr/bin/time -v -o "$board/time-without.txt" sh -c "$without" >/dev/null 2>&1
  sh -c "$prepare_with" && /usr/bin/time -v -o "$board/time-with.txt" sh -c "$with" >/dev/null 2>&1
  rss() { sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$1"; }
  json=$data/results/state-$format-$files-$nights.json
  hyperfine --style none --output=pipe --runs "$runs" --warmup "$warmup" --export-json "$json" \
    --prepare "$prepare_without" -n without "$without" \
    --prepare "$prepare_with" -n with "$with" >/dev/null
  python3 - "$json" "$format" "$(rss "$board/time-without.txt")" "$(rss "$board/time-with.txt")" \
    >>"$table" <<'PY'
import json, sys
path, fmt, rss_without, rss_with = sys.argv[1:]
results = {r["command"]: r for r in json.load(open(path))["results"]}
a, b = results["without"]["median"], results["with"]["median"]
print(f"| {fmt} | {a:.4f} | {b:.4f} | {b / a:.2f} | {int(rss_without) / 1024:.1f} | "
      f"{int(rss_with) / 1024:.1f} |")
PY
done
echo
cat "$table"
echo
echo "(also in $table)"
