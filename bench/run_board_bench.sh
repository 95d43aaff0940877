#!/usr/bin/env bash
# Times the readers of today's board packages on generated boards of a million files, each beside
# the tool a sysop would use instead: grep -c on the FILES.BBS files (their entry lines), jq
# counting the Synchronet list's entries, the sqlite3 shell running the top-30 query of ENiGMA's
# database and of each Talisman area's, and, for the binary file bases of Mystic, WWIV and
# RemoteAccess 2, cat reading the same files (the floor of any reading). Prints one table of the
# medians, the ratios and the program's peak memory.
#
# Settings (environment):
#   BOARD_FILES          files per board                    (default 1000000)
#   BOARD_FORMATS        formats                            (default: every one of them)
#   BENCH_RUNS           timed runs per command             (default 5)
#   BENCH_WARMUP         warm-up runs per command           (default 1)
#   BENCH_DATA           boards, run directories, results   (default BUILD/bench-data)
#   BUILD                build directory of the program     (default build)
#   ZELVORIN             the program                        (default BUILD/zelvorin)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BUILD:-build}
case $build in /*) ;; *) build=$repo/$build ;; esac
program=${ZELVORIN:-$build/zelvorin}
data=${BENCH_DATA:-$build/bench-data}
files=${BOARD_FILES:-1000000}
formats=${BOARD_FORMATS:-"files-bbs synchronet enigma mystic wwiv talisman ra2"}
runs=${BENCH_RUNS:-5}
warmup=${BENCH_WARMUP:-1}

say() { printf '%s\n' "$*" >&2; }
die() { say "run_board_bench: $*"; exit 1; }

"$repo/tools/ensure-packages" hyperfine time jq sqlite3 || die "cannot install the tools it needs"
[ -x "$program" ] || die "$program not found: build it first (make build)"
mkdir -p "$data/results"

# The top-30 query of ENiGMA's file database that a sysop would run in the sqlite3 shell.
top30="SELECT f.file_id, f.area_tag, f.file_name, f.upload_timestamp,
       COALESCE(MAX(CAST(m.meta_value AS INTEGER)), 0) AS dl_count,
       (SELECT CAST(b.meta_value AS INTEGER) FROM file_meta b
         WHERE b.file_id = f.file_id AND b.meta_name = 'byte_size' LIMIT 1) AS byte_size
FROM file f
LEFT JOIN file_meta m ON m.file_id = f.file_id AND m.meta_name = 'dl_count'
WHERE f.area_tag NOT IN ('system_message_attachment','system_temporary_download')
GROUP BY f.file_id
ORDER BY dl_count DESC, f.file_name COLLATE NOCASE
LIMIT 30;"
printf '%s\n' "$top30" >"$data/results/enigma-top30.sql"

table=$data/results/board-table.md
{
  echo "BOARD_FILES=$files bench/run_board_bench.sh: medians of $runs runs after $warmup warm-up"
  echo
  echo "| format | files | MB | tool | tool (s) | zelvorin (s) | zelvorin/tool | peak RSS zelvorin (MB) | peak RSS tool (MB) |"
  echo "|---|---|---|---|---|---|---|---|---|"
} >"$table"

for format in $formats; do
  cfg=$data/$format-$files.cfg
  case $format in
    files-bbs) board=$data/files-bbs-$files ;;
    synchronet) board=$data/synchronet-$files.json ;;
    enigma) board=$data/enigma-$files.sqlite3 ;;
    mystic | wwiv | talisman | ra2) board=$data/$format-$files ;;
    *) die "BOARD_FORMATS: unknown \"$format\"" ;;
  esac
  if [ ! -e "$board" ] || [ ! -f "$cfg" ]; then
    say "== generating the $format board of $files files"
    python3 "$here/generate_boards.py" "$format" "$files" --out-dir "$data" >/dev/null
  fi
  case $format in
    files-bbs)
      tool_name="LC_ALL=C grep -r -c -E"
      tool="LC_ALL=C grep -r -c -E '^[A-Za-z0-9_#\$!]' --include=FILES.BBS '$board'" ;;
    synchronet)
      tool_name="jq length"
      tool="jq length '$board'" ;;
    enigma)
      tool_name="sqlite3 top 30"
      tool="sqlite3 -readonly '$board' <'$data/results/enigma-top30.sql'" ;;
    mystic)
      tool_name="cat"
      tool="cat '$board'/data/*.dir >/dev/null" ;;
    wwiv)
      tool_name="cat"
      tool="cat '$board'/data/*.dir >/dev/null" ;;
    ra2)
      tool_name="cat"
      tool="cat '$board'/HDR/*.HDR >/dev/null" ;;
    talisman)
      # One shell over every area's database, each asked for its top 30.
      script=$data/results/talisman-top30-$files.sql
      for database in "$board"/*.sqlite3; do
        printf '.open --readonly %s\n%s\n' "$database" \
          "SELECT filename, dlcount FROM files ORDER BY dlcount DESC LIMIT 30;"
      done >"$script"
      tool_name="sqlite3 top 30s"
      tool="sqlite3 <'$script'" ;;
  esac
  run_dir=$data/run-$format-$files
  mkdir -p "$run_dir"
  say "== $format: one checked run of the program, then hyperfine"
  (cd "$run_dir" && env -u COMSPEC /usr/bin/time -v -o time.txt "$program" --from "$format" \
    "../$(basename "$cfg")" >/dev/null 2>stderr.txt) ||
    { cat "$run_dir/stderr.txt" >&2; die "the program failed on the $format board"; }
  rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$run_dir/time.txt")
  sh -c "/usr/bin/time -v -o '$run_dir/tool-time.txt' sh -c \"$tool\" | cat >/dev/null" 2>/dev/null ||
    true
  tool_rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$run_dir/tool-time.txt")
  json=$data/results/$format-$files.json
  # Output through a pipe: GNU grep stops at the first match of each file, counting nothing, when
  # its output is /dev/null.
  hyperfine --style none --output=pipe --runs "$runs" --warmup "$warmup" --export-json "$json" \
    -n tool "$tool" \
    -n zelvorin "cd '$run_dir' && env -u COMSPEC '$program' --from $format '../$(basename "$cfg")'" \
    >/dev/null
  mb=$(du -sm "$board" | cut -f1)
  python3 - "$json" "$format" "$files" "$mb" "$tool_name" "$rss" "$tool_rss" >>"$table" <<'PY'
import json, sys
path, fmt, files, mb, tool, rss, tool_rss = sys.argv[1:]
results = {r["command"]: r for r in json.load(open(path))["results"]}
t, z = results["tool"]["median"], results["zelvorin"]["median"]
print(f"| {fmt} | {int(files):,} | {mb} | {tool} | {t:.3f} | {z:.3f} | {z / t:.2f} | "
      f"{int(rss) / 1024:.1f} | {int(tool_rss) / 1024:.1f} |")
PY
done
echo
cat "$table"
echo
echo "(also in $table)"
