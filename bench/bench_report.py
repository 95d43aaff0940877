#!/usr/bin/env python3
"""Helpers of run_bench.sh.

  bench_report.py compare RUN-DIR AWK-OUTPUT
      Compares the program's top list with the awk script's. The program's is the first
      min(30, records left in file1.dat) lines of RUN-DIR/file4.dat (the places beyond the
      records ranked are blank fillers). Prints "same" when both hold the same counts and, above
      the lowest count of the list (where ties may be broken either way), the same names;
      "same counts" when only the counts agree; otherwise "DIFFERENT" and what differs, to
      standard error.

  bench_report.py short HYPERFINE-JSON
      Prints the 10-file run's median beside `zelvorin --version`'s, and the difference.

  bench_report.py table ROWS-TSV
      Prints the results table (Markdown) from the rows that run_bench.sh collected: one line per
      listing, tab-separated: distribution, files, listing bytes, hyperfine JSON, peak RSS in KB
      (or "-"), program status ("ok", "timeout SECONDS", "failed STATUS"), top-30 check.
"""

import json
import sys


def record_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def parse_record(line):
    """A record line: a quoted name (inner quotes doubled), a comma, the count."""
    if not line.startswith(b'"'):
        raise ValueError("not a record line: %r" % line)
    name = bytearray()
    i = 1
    while True:
        j = line.index(b'"', i)
        name += line[i:j]
        if line[j + 1 : j + 2] == b'"':
            name += b'"'
            i = j + 2
        else:
            break
    rest = line[j + 1 :]
    if not rest.startswith(b","):
        raise ValueError("no count in record line: %r" % line)
    return bytes(name), float(rest[1:])


def padded(name):
    return name.rstrip(b"\0").ljust(12)[:12]


def compare(run_dir, awk_output):
    ranked = len(record_lines(run_dir + "/file1.dat"))
    program = [parse_record(line) for line in record_lines(run_dir + "/file4.dat")[: min(30, ranked)]]
    awk = []
    for line in record_lines_lf(awk_output):
        count, _, name = line.partition(b"\t")
        awk.append((name, float(count)))
    program_counts = sorted(c for _, c in program)
    awk_counts = sorted(c for _, c in awk)
    if program_counts != awk_counts:
        print("DIFFERENT")
        sys.stderr.write("counts differ:\n  program %s\n  awk     %s\n" % (program_counts, awk_counts))
        return
    lowest = program_counts[0] if program_counts else 0
    program_names = sorted((c, padded(n)) for n, c in program if c > lowest)
    awk_names = sorted((c, padded(n)) for n, c in awk if c > lowest)
    if program_names != awk_names:
        print("same counts")
        sys.stderr.write("names differ:\n  program %s\n  awk     %s\n" % (program_names, awk_names))
        return
    print("same")


def record_lines_lf(path):
    with open(path, "rb") as f:
        return [line for line in f.read().split(b"\n") if line]


def seconds(value):
    return "%.3f" % value


def table(rows_path):
    header = [
        "distribution", "files", "MB", "cat (s)", "grep -cF (s)", "awk (s)", "zelvorin (s)",
        "zelvorin/grep", "awk/zelvorin", "peak RSS (MB)", "top 30 vs awk",
    ]
    out = [header]
    with open(rows_path) as f:
        for line in f:
            if not line.strip():
                continue
            dist, files, size, json_path, rss, status, check = line.rstrip("\n").split("\t")
            with open(json_path) as j:
                medians = {r["command"]: r["median"] for r in json.load(j)["results"]}
            cat, grep, awk = medians["cat"], medians["grep"], medians["awk"]
            program = medians.get("zelvorin")
            if program is not None:
                cells = [seconds(program), "%.2f" % (program / grep), "%.1f" % (awk / program)]
            elif status.startswith("timeout"):
                limit = float(status.split()[1])
                cells = ["> %.0f (timeout)" % limit, "> %.0f" % (limit / grep),
                         "< %.2f" % (awk / limit)]
            else:
                cells = [status, "-", "-"]
            out.append([dist, "{:,}".format(int(files)), "%.0f" % (int(size) / 1e6), seconds(cat),
                        seconds(grep), seconds(awk)] + cells +
                       ["%.1f" % (int(rss) / 1024) if rss != "-" else "-", check])
    widths = [max(len(row[i]) for row in out) for i in range(len(header))]
    def show(row):
        return "| " + " | ".join(cell.ljust(w) for cell, w in zip(row, widths)) + " |"
    print(show(out[0]))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in out[1:]:
        print(show(row))


def short(json_path):
    results = {r["command"]: r for r in json.load(open(json_path))["results"]}
    version, run = results["version"], results["run"]
    print("A run over 10 files: %.2f ms (%.2f to %.2f); `zelvorin --version`: %.2f ms; the run "
          "takes %.2f ms more (medians of %d runs)" %
          (run["median"] * 1e3, min(run["times"]) * 1e3, max(run["times"]) * 1e3,
           version["median"] * 1e3, (run["median"] - version["median"]) * 1e3,
           len(run["times"])))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "table":
        table(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "short":
        short(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
