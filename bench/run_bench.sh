#!/usr/bin/env bash
# Times the program on generated listings side by side with cat, grep -cF and the awk top 30,
# with hyperfine, and prints one table of the medians, the ratios, the program's peak memory and
# whether its top 30 agrees with awk's.
#
# Settings (environment):
#   BENCH_SIZES          numbers of files per listing      (default "1000000 10000000")
#   BENCH_DISTRIBUTIONS  count distributions               (default "longtail uniform near5000 zero")
#   BENCH_SHAPE          listing shape, board or simple    (default board)
#   BENCH_RUNS           timed runs per command            (default 5)
#   BENCH_WARMUP         warm-up runs per command          (default 1)
#   BENCH_SHORT_RUNS     timed runs of the 10-file run and of --version (default 300)
#   BENCH_TIMEOUT        seconds one program run may take before it is reported as too slow
#                        and left out of the timing        (default 600)
#   BENCH_DATA           listings, run directories, results (default BUILD/bench-data)
#   BUILD                build directory of the program    (default build)
#   ZELVORIN             the program                       (default BUILD/zelvorin)
#   AWK                  the awk to run top30.awk with     (default awk)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${BUILD:-build}
case $build in /*) ;; *) build=$repo/$build ;; esac
program=${ZELVORIN:-$build/zelvorin}
data=${BENCH_DATA:-$build/bench-data}
sizes=${BENCH_SIZES:-"1000000 10000000"}
distributions=${BENCH_DISTRIBUTIONS:-"longtail uniform near5000 zero"}
shape=${BENCH_SHAPE:-board}
runs=${BENCH_RUNS:-5}
warmup=${BENCH_WARMUP:-1}
time_limit=${BENCH_TIMEOUT:-600}
awk=${AWK:-awk}

say() { printf '%s\n' "$*" >&2; }
die() { say "run_bench: $*"; exit 1; }

# hyperfine and GNU time: installed from Debian's packages when running as root, otherwise the
# user is asked to install them.
need_package() {  # COMMAND PACKAGE
  if command -v "$1" >/dev/null 2>&1 || [ -x "$1" ]; then return; fi
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    say "run_bench: installing $2"
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$2" >/dev/null ||
      { apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y "$2" >/dev/null; } ||
      die "could not install $2; install it (apt-get install $2) and run again"
  else
    die "$1 is missing: please install the package $2 (sudo apt-get install $2) and run again"
  fi
}
need_package hyperfine hyperfine
need_package /usr/bin/time time
command -v python3 >/dev/null || die "python3 is missing"
command -v timeout >/dev/null || die "timeout (coreutils) is missing"
command -v "$awk" >/dev/null || die "$awk is missing"
[ -x "$program" ] || die "$program not found: build it first (make build)"

for size in $sizes; do
  case $size in *[!0-9]* | "") die "BENCH_SIZES: \"$size\" is not a number of files" ;; esac
done
for dist in $distributions; do
  case $dist in longtail | uniform | near5000 | zero) ;; *) die "BENCH_DISTRIBUTIONS: unknown \"$dist\"" ;; esac
done

case $shape in board | simple) ;; *) die "BENCH_SHAPE: unknown \"$shape\"" ;; esac

mkdir -p "$data/results"

# Room on disk: a listing takes about 220 bytes per file, and the run directory about 60 (the
# work files), for every listing that is still to be made.
needed_kb=0
for dist in $distributions; do
  for size in $sizes; do
    per_file=60
    [ -f "$data/$shape-$dist-$size.lst" ] || per_file=280
    needed_kb=$((needed_kb + size * per_file / 1024))
  done
done
free_kb=$(df -Pk "$data" | awk 'NR == 2 { print $4 }')
if [ "$needed_kb" -gt "$free_kb" ]; then
  die "needs about $((needed_kb / 1024)) MB in $data, only $((free_kb / 1024)) MB free"
fi

rows=$data/results/rows.tsv
: >"$rows"

for dist in $distributions; do
  for size in $sizes; do
    name=$shape-$dist-$size
    listing=$data/$name.lst
    if [ ! -f "$listing" ] || [ ! -f "$data/$name.cfg" ]; then
      say "== generating $name"
      python3 "$here/generate_listing.py" "$dist" "$size" --shape "$shape" --out-dir "$data" \
        >/dev/null
    fi
    # The configuration names the listing as ..\NAME.lst: the program runs one level below.
    run_dir=$data/run-$name
    mkdir -p "$run_dir"
    json=$data/results/$name.json
    awk_out=$data/results/$name.awk.txt

    say "== $name: one checked run of the program (time limit ${time_limit} s)"
    LC_ALL=C "$awk" -f "$here/top30.awk" "$listing" >"$awk_out"
    set +e
    (cd "$run_dir" && env -u COMSPEC timeout -k 10 "$time_limit" /usr/bin/time -v -o time.txt \
      "$program" "../$name.cfg" >/dev/null 2>stderr.txt)
    status=$?
    set -e
    rss=-
    check=-
    if [ "$status" = 0 ]; then
      program_status=ok
      rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$run_dir/time.txt")
      check=$(python3 "$here/bench_report.py" compare "$run_dir" "$awk_out")
    elif [ "$status" = 124 ] || [ "$status" = 137 ]; then
      program_status="timeout $time_limit"
      check="not checked"
      say "   the program took longer than $time_limit s: left out of the timing"
    else
      program_status="failed $status"
      check="not checked"
      say "   the program failed (exit status $status):"
      sed 's/^/   /' "$run_dir/stderr.txt" >&2 || true
    fi

    commands=(
      -n cat "cat '$listing' >/dev/null"
      -n grep "grep -cF '# Downloads:' '$listing'"
      -n awk "LC_ALL=C '$awk' -f '$here/top30.awk' '$listing'"
    )
    if [ "$program_status" = ok ]; then
      commands+=(-n zelvorin "cd '$run_dir' && env -u COMSPEC '$program' '../$name.cfg' >/dev/null")
    fi
    say "== $name: timing"
    # Output through a pipe: GNU grep stops at the first match when its output is /dev/null.
    hyperfine --style basic --output=pipe --warmup "$warmup" --runs "$runs" --export-json "$json" \
      "${commands[@]}" >&2
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$dist" "$size" "$(stat -c %s "$listing")" "$json" \
      "$rss" "$program_status" "$check" >>"$rows"
  done
done

# A short run: a listing of 10 files beside `zelvorin --version`, which only starts and ends the
# program; the difference is what a run itself takes.
short=$shape-longtail-10
if [ ! -f "$data/$short.lst" ] || [ ! -f "$data/$short.cfg" ]; then
  python3 "$here/generate_listing.py" longtail 10 --shape "$shape" --out-dir "$data" >/dev/null
fi
mkdir -p "$data/run-$short"
(cd "$data/run-$short" && env -u COMSPEC "$program" "../$short.cfg" >/dev/null)
say "== $short: timing beside --version"
(cd "$data/run-$short" && env -u COMSPEC hyperfine -N --style basic --output=pipe --warmup 20 \
  --runs "${BENCH_SHORT_RUNS:-300}" --export-json "$data/results/short.json" \
  -n version "'$program' --version" -n run "'$program' ../$short.cfg" >&2)

table=$data/results/table.md
{
  printf 'BENCH_SIZES="%s" BENCH_DISTRIBUTIONS="%s" BENCH_SHAPE=%s BENCH_RUNS=%s BENCH_WARMUP=%s make bench\n' \
    "$sizes" "$distributions" "$shape" "$runs" "$warmup"
  printf 'medians of %s runs after %s warm-up; %s, %s CPUs\n\n' "$runs" "$warmup" \
    "$(uname -sm)" "$(nproc 2>/dev/null || echo '?')"
  python3 "$here/bench_report.py" table "$rows"
  echo
  python3 "$here/bench_report.py" short "$data/results/short.json"
} >"$table"
echo
cat "$table"
echo
echo "(also in $table)"
