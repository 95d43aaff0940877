#!/usr/bin/env python3
"""Kills the program with SIGKILL at random instants of a run over a large listing, with old
bulletins in place, and checks what each kill leaves.

After every kill, each of the three outputs (the plain bulletin, the colour bulletin and the
preview copy zelvorin.dat) holds exactly its old bytes or exactly its new ones, or is still absent
when it was absent before; the outputs that hold their new bytes are the first of the order in
which they are renamed (plain, colour, preview), and those keep the old file's permission bits;
an output whose old bytes were already the new ones is left untouched (same inode, same time
stamp). Then the program runs again to its end: it must exit with status 0 and say nothing on
standard error, every output must hold its new bytes, and no temporary file (".zelvorin-*.tmp")
may be left in any folder involved, also when the kill left some.

The run's time, and how long its temporary files live at its end, are measured first. Then the
kill of a round comes at an instant spread evenly over the run time, or (in a share CRASH_LATE of
the rounds) at the end of the run, where the temporary files exist and the renames happen: half
of those kills come once temporary files appear in the output folders, after a delay spread over
twice their measured life; the other half once the first target has been replaced, within the
next 0.2 ms, while the other renames are under way.

Settings (environment):
  CRASH_FILES         files (download lines) in the listing            (default 1000000)
  CRASH_KILLS         kills to make (rounds the kill ended the run)    (default 200)
  CRASH_SEED          seed of the random choices (not of the timing)   (default 1)
  CRASH_LATE          share of the rounds whose kill waits for the end  (default 0.5)
  CRASH_DISTRIBUTION  count distribution of the listing                (default longtail)
  CRASH_DATA          scratch folder                                   (default BUILD/crash-check)
  BUILD, ZELVORIN     build folder and program                         (default build, BUILD/zelvorin)

Exit status 0 when every check held, 1 when one did not (each failure is listed, and the
round's outputs and messages are kept in CRASH_DATA/failures/), 2 when the check could not run.
"""

import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
GENERATOR = os.path.join(HERE, "generate_listing.py")

# The outputs in the order the program renames them over their targets.
OUTPUTS = ("plain", "colour", "preview")
LABELS = {"plain": "plain bulletin", "colour": "colour bulletin", "preview": "preview copy"}
OLD_MODE = 0o640  # distinct from what a new file gets under the usual umask
MEASURE_RUNS = 5
POLL_LIMIT = 120.0  # seconds a run may take before the check gives up on it
RENAME_SPAN = 0.0002  # seconds within which the three renames follow one another


def say(text):
    print(text, flush=True)


def die(text):
    print("crash_check: " + text, file=sys.stderr)
    sys.exit(2)


def setting(name, default, kind=int):
    text = os.environ.get(name, "")
    if text == "":
        return default
    try:
        return kind(text)
    except ValueError:
        die('%s: "%s" is not a %s' % (name, text, "number" if kind is not str else "name"))


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write_file(path, data, mode):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def remove(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def inode(path):
    try:
        return os.stat(path).st_ino
    except FileNotFoundError:
        return None


def is_temporary(name):
    return name.startswith(".zelvorin-") and name.endswith(".tmp")


class Board:
    """The scratch folder: the listing and its configurations, the working folder run/ (work
    files, the preview) and board/ (the two bulletins)."""

    def __init__(self, data, program, distribution, files):
        self.data = data
        self.program = program
        self.run_dir = os.path.join(data, "run")
        self.board_dir = os.path.join(data, "board")
        self.paths = {
            "plain": os.path.join(self.board_dir, "TOPDL.ASC"),
            "colour": os.path.join(self.board_dir, "TOPDL.ANS"),
            "preview": os.path.join(self.run_dir, "zelvorin.dat"),
        }
        self.folders = (self.run_dir, self.board_dir, self.data)
        self.base = "board-%s-%d" % (distribution, files)  # as generate_listing.py names it
        self.distribution = distribution
        self.files = files
        self.out = os.path.join(data, "round.out")
        self.err = os.path.join(data, "round.err")

    def make(self):
        os.makedirs(self.run_dir, exist_ok=True)
        os.makedirs(self.board_dir, exist_ok=True)
        listing = os.path.join(self.data, self.base + ".lst")
        config = os.path.join(self.data, self.base + ".cfg")
        if not (os.path.isfile(listing) and os.path.isfile(config)):
            needed = self.files * 265
            free = shutil.disk_usage(self.data).free
            if needed > free:
                die("needs about %d MB in %s, only %d MB free" % (needed >> 20, self.data, free >> 20))
            say("generating %s" % self.base)
            subprocess.run([sys.executable, GENERATOR, self.distribution, str(self.files),
                            "--out-dir", self.data], check=True, stdout=subprocess.DEVNULL)
        with open(config, "rb") as f:
            lines = f.read().split(b"\r\n")
        listing_line, heading = lines[0], lines[1]
        # The bulletins in a folder of their own, beside the working folder.
        for name, title in (("new.cfg", heading), ("old.cfg", heading + b" (the day before)")):
            with open(os.path.join(self.data, name), "wb") as f:
                f.write(b"\r\n".join([listing_line, title, b"..\\board\\TOPDL.ANS",
                                      b"..\\board\\TOPDL.ASC", b""]))

    def temporaries(self):
        return sorted(os.path.join(folder, name) for folder in self.folders
                      for name in os.listdir(folder) if is_temporary(name))

    def start(self, config="new.cfg"):
        env = {k: v for k, v in os.environ.items() if k != "COMSPEC"}
        with open(self.out, "wb") as out, open(self.err, "wb") as err:
            process = subprocess.Popen([self.program, "..\\" + config], cwd=self.run_dir,
                                       env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        return process, time.monotonic()

    def clean_run(self, config):
        for path in self.paths.values():
            remove(path)
        process, _ = self.start(config)
        status = process.wait(POLL_LIMIT)
        if status != 0:
            die("a clean run with %s failed (exit status %d): %s"
                % (config, status, read_or_none(self.err).decode(errors="replace").strip()))
        return {output: read_or_none(path) for output, path in self.paths.items()}


def wait_until(instant):
    while True:
        left = instant - time.monotonic()
        if left <= 0:
            return
        if left > 0.002:
            time.sleep(left - 0.001)


def wait_for(process, started, ready):
    """Looks at ready() as often as it can until it holds or the run ends."""
    while process.poll() is None and not ready():
        if time.monotonic() - started > POLL_LIMIT:
            return


def trace_run(board, process, started):
    """Polls the folders until the run ends: when temporary files were first and last seen and
    when the first target was replaced, in seconds from the start."""
    inodes = {output: os.stat(path).st_ino for output, path in board.paths.items()}
    first = last = renamed = None
    while process.poll() is None:
        now = time.monotonic() - started
        if board.temporaries():
            first = now if first is None else first
            last = now
        if renamed is None:
            for output, path in board.paths.items():
                try:
                    if os.stat(path).st_ino != inodes[output]:
                        renamed = now
                except FileNotFoundError:
                    pass
        if now > POLL_LIMIT:
            process.kill()
    ended = time.monotonic() - started
    return ended, first, last, renamed


def measure(board, old, new):
    """The run's time and how long its temporary files live, from runs with old outputs in
    place (medians, in seconds)."""
    all_old = dict.fromkeys(OUTPUTS, "old")
    traces = []
    for _ in range(MEASURE_RUNS):
        place_old(board, all_old, old, new)
        process, started = board.start()
        traces.append(trace_run(board, process, started))
        if process.returncode != 0 or board.temporaries():
            die("a measured run failed (exit status %d)" % process.returncode)
    ends = [t[0] for t in traces]
    run_time = statistics.median(ends)
    say("run time: median %.3f s of %d runs (%.3f to %.3f)"
        % (run_time, MEASURE_RUNS, min(ends), max(ends)))
    seen = [t for t in traces if t[1] is not None and t[3] is not None]
    if not seen:
        say("temporary files not seen: their life taken as 2 ms")
        return run_time, 0.002
    # At least what one look at the folders takes, so that a short life is not missed.
    lifetime = max(statistics.median(t[2] - t[1] for t in seen), 0.0002)
    say("temporary files seen from %.4f s to %.4f s, first target replaced at %.4f s"
        " (medians of %d runs): they live %.2f ms"
        % tuple([statistics.median(t[i] for t in seen) for i in (1, 2, 3)]
                + [len(seen), lifetime * 1000]))
    return run_time, lifetime


def place_old(board, setup, old, new):
    """Puts the round's old outputs in place; gives what each held (bytes or None) and the inode
    and time stamp of each that exists."""
    before, stamps = {}, {}
    for output in OUTPUTS:
        path = board.paths[output]
        remove(path)
        if setup[output] == "absent":
            before[output] = None
            continue
        before[output] = old[output] if setup[output] == "old" else new[output]
        write_file(path, before[output], OLD_MODE)
        st = os.stat(path)
        stamps[output] = (st.st_ino, st.st_mtime_ns)
    return before, stamps


def check_outputs(board, setup, before, stamps, new, after_kill):
    """What the outputs hold: each output's state ("old", "new", "absent", "same" or "other")
    and the failures found."""
    states, failures = {}, []
    for output in OUTPUTS:
        path = board.paths[output]
        data = read_or_none(path)
        label = LABELS[output]
        if setup[output] == "same":
            states[output] = "same"
            st = os.stat(path) if data is not None else None
            if data != new[output]:
                failures.append("%s: held its new bytes before the run, now %s"
                                % (label, describe(data)))
            elif (st.st_ino, st.st_mtime_ns) != stamps[output]:
                failures.append("%s: already held its new bytes but was replaced" % label)
        elif data == new[output]:
            states[output] = "new"
            mode = os.stat(path).st_mode & 0o7777
            if before[output] is not None and mode != OLD_MODE:
                failures.append("%s: new bytes with mode %o, the old file's was %o"
                                % (label, mode, OLD_MODE))
        elif data == before[output]:
            states[output] = "old" if data is not None else "absent"
            if not after_kill:
                failures.append("%s: still %s after a complete run"
                                % (label, "its old bytes" if data is not None else "absent"))
        else:
            states[output] = "other"
            failures.append("%s: neither old nor new bytes: %s (old %s, new %s)"
                            % (label, describe(data), describe(before[output]),
                               describe(new[output])))
    # The renames go in a fixed order: the outputs replaced must be the first ones of it.
    changing = [o for o in OUTPUTS if setup[o] != "same"]
    replaced = [o for o in changing if states[o] == "new"]
    if replaced != changing[: len(replaced)]:
        failures.append("replaced out of order: %s new, %s not"
                        % ("+".join(replaced), "+".join(o for o in changing if o not in replaced)))
    return states, failures


def describe(data):
    return "absent" if data is None else "%d bytes" % len(data)


def keep_failure(board, round_number, lines):
    folder = os.path.join(board.data, "failures", "round-%d" % round_number)
    os.makedirs(folder, exist_ok=True)
    for path in list(board.paths.values()) + board.temporaries() + [board.out, board.err]:
        if os.path.exists(path):
            shutil.copy2(path, folder)
    with open(os.path.join(folder, "failures.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def choose_setup(rng):
    """Each output's old state: distinct old bytes mostly, sometimes none, sometimes the new."""
    return {output: rng.choices(("old", "absent", "same"), (6, 1, 1))[0] for output in OUTPUTS}


KINDS = ("spread", "temporary", "rename")
KIND_LABELS = {
    "spread": "at an instant spread over the run",
    "temporary": "once the temporary files appeared",
    "rename": "once the first target was replaced",
}


class Tally:
    """What the rounds found."""

    def __init__(self):
        self.rounds = self.kills = 0
        self.ended_first = dict.fromkeys(KINDS, 0)  # runs that ended before their kill
        self.by_kind = {kind: {"all old": 0, "all new": 0, "a mix": 0, "nothing to replace": 0}
                        for kind in KINDS}
        self.states = {output: dict.fromkeys(("old", "new", "absent", "same", "other"), 0)
                       for output in OUTPUTS}
        self.setups = {"all old": 0, "some absent": 0, "some already new": 0}
        self.with_temporaries = self.temporaries = 0
        self.left_after = 0  # temporary files that the next run did not remove
        self.failures = []

    def kill(self, kind, setup, states, left):
        self.kills += 1
        for output in OUTPUTS:
            self.states[output][states[output]] += 1
        changing = [states[o] for o in OUTPUTS if setup[o] != "same"]
        if not changing:
            outcome = "nothing to replace"
        elif all(state == "new" for state in changing):
            outcome = "all new"
        elif all(state in ("old", "absent") for state in changing):
            outcome = "all old"
        else:
            outcome = "a mix"
        self.by_kind[kind][outcome] += 1
        if "absent" in setup.values():
            self.setups["some absent"] += 1
        elif "same" in setup.values():
            self.setups["some already new"] += 1
        else:
            self.setups["all old"] += 1
        self.with_temporaries += bool(left)
        self.temporaries += len(left)

    def report(self):
        say("rounds %d, kills %d, runs that ended before their kill %d"
            % (self.rounds, self.kills, sum(self.ended_first.values())))
        say("old outputs at the kills: all three distinct from the new %d, some absent %d,"
            " some already holding the new bytes %d"
            % (self.setups["all old"], self.setups["some absent"],
               self.setups["some already new"]))
        say("what each output held after the kills:")
        for output in OUTPUTS:
            c = self.states[output]
            say("  %-16s old %4d  new %4d  still absent %4d  already new, untouched %4d"
                "  other %d" % (LABELS[output], c["old"], c["new"], c["absent"], c["same"],
                                c["other"]))
        say("the outputs together:")
        total = dict.fromkeys(("all old", "all new", "a mix", "nothing to replace"), 0)
        for kind in KINDS:
            c = self.by_kind[kind]
            for key in total:
                total[key] += c[key]
            say("  %-36s kills %4d: all old %4d, all new %4d, a mix %3d  (ended first %d)"
                % (KIND_LABELS[kind], sum(c.values()), c["all old"], c["all new"], c["a mix"],
                   self.ended_first[kind]))
        say("  %-36s kills %4d: all old %4d, all new %4d, a mix %3d%s"
            % ("in all", self.kills, total["all old"], total["all new"], total["a mix"],
               "; nothing to replace %d" % total["nothing to replace"]
               if total["nothing to replace"] else ""))
        say("kills that left temporary files: %d (%d files); temporary files that the next runs"
            " left: %d" % (self.with_temporaries, self.temporaries, self.left_after))
        say("failures: %d" % len(self.failures))
        for lines in self.failures:
            say("  " + "\n    ".join(lines))


def kill_round(board, rng, late_share, run_time, lifetime, old, new, tally):
    """One round: old outputs in place, a run killed, the outputs checked, the next run checked."""
    tally.rounds += 1
    setup = choose_setup(rng)
    late = rng.random() < late_share
    fraction = rng.random()
    changing = [o for o in OUTPUTS if setup[o] != "same"]
    if late and changing and rng.random() < 0.5:
        kind = "rename"
    else:
        kind = "temporary" if late else "spread"
    before, stamps = place_old(board, setup, old, new)
    failures = []

    process, started = board.start()
    if kind == "temporary":
        # Once a temporary file appears, after a delay spread over their life and as much again.
        delay = fraction * lifetime * 2
        wait_for(process, started, board.temporaries)
        wait_until(time.monotonic() + delay)
        when = "%.2f ms after the temporary files appeared" % (delay * 1000)
    elif kind == "rename":
        # Once the first target is replaced, within the time the other renames take.
        first = board.paths[changing[0]]
        replaced_inode = stamps[changing[0]][0] if changing[0] in stamps else None
        delay = fraction * RENAME_SPAN
        wait_for(process, started, lambda: inode(first) != replaced_inode)
        wait_until(time.monotonic() + delay)
        when = "%.2f ms after the first rename" % (delay * 1000)
    else:
        wait_until(started + fraction * run_time)
        when = "at %.3f s" % (fraction * run_time)
    if process.poll() is None:
        os.kill(process.pid, signal.SIGKILL)
    killed_status = process.wait(POLL_LIMIT)

    if killed_status == -signal.SIGKILL:
        left = board.temporaries()
        states, found = check_outputs(board, setup, before, stamps, new, True)
        failures += ["after the kill: " + f for f in found]
        tally.kill(kind, setup, states, left)
    elif killed_status == 0:
        tally.ended_first[kind] += 1
        failures += ["after a run that ended before its kill: " + f
                     for f in check_outputs(board, setup, before, stamps, new, False)[1]]
    else:
        failures.append("the run ended with exit status %d before its kill: %r"
                        % (killed_status, read_or_none(board.err)))

    # The next run goes to its end and leaves only the new outputs.
    process, _ = board.start()
    status = process.wait(POLL_LIMIT)
    message = read_or_none(board.err)
    if status != 0 or message:
        failures.append("the next run: exit status %d, standard error %r" % (status, message))
    failures += ["after the next run: " + f
                 for f in check_outputs(board, setup, before, stamps, new, False)[1]]
    left = board.temporaries()
    if left:
        tally.left_after += len(left)
        failures.append("after the next run: temporary files left: " + ", ".join(left))
    if failures:
        heading = "round %d (%s; kill %s; the killed run's exit status %d)" % (
            tally.rounds, ", ".join("%s %s" % (o, setup[o]) for o in OUTPUTS), when,
            killed_status)
        tally.failures.append([heading] + failures)
        keep_failure(board, tally.rounds, tally.failures[-1])
        for path in board.temporaries():
            remove(path)  # so that the next round starts clean


def main():
    started_all = time.monotonic()
    build = os.environ.get("BUILD") or "build"
    build = build if os.path.isabs(build) else os.path.join(REPO, build)
    program = os.path.abspath(os.environ.get("ZELVORIN") or os.path.join(build, "zelvorin"))
    files = setting("CRASH_FILES", 1_000_000)
    kills_wanted = setting("CRASH_KILLS", 200)
    seed = setting("CRASH_SEED", 1)
    late_share = setting("CRASH_LATE", 0.5, float)
    distribution = setting("CRASH_DISTRIBUTION", "longtail", str)
    data = os.path.abspath(os.environ.get("CRASH_DATA") or os.path.join(build, "crash-check"))
    if not os.access(program, os.X_OK):
        die("%s not found: build it first (make build)" % program)
    if files < 1 or kills_wanted < 1 or not 0 <= late_share <= 1:
        die("CRASH_FILES and CRASH_KILLS must be at least 1, CRASH_LATE between 0 and 1")
    os.makedirs(data, exist_ok=True)
    shutil.rmtree(os.path.join(data, "failures"), ignore_errors=True)
    load_before = os.getloadavg()

    board = Board(data, program, distribution, files)
    board.make()
    for path in board.temporaries():
        remove(path)  # a check that was itself stopped half-way
    old = board.clean_run("old.cfg")
    new = board.clean_run("new.cfg")
    for output in OUTPUTS:
        if old[output] is None or new[output] is None or old[output] == new[output]:
            die("the old and new %s are not two distinct files" % LABELS[output])

    say("%s, %s files; seed %d; %d CPUs, load average %.2f %.2f %.2f"
        % (distribution, format(files, ","), seed, os.cpu_count() or 0, *load_before))
    run_time, lifetime = measure(board, old, new)

    rng = random.Random(seed)
    tally = Tally()
    max_rounds = 3 * kills_wanted + 50
    while tally.kills < kills_wanted and tally.rounds < max_rounds:
        kill_round(board, rng, late_share, run_time, lifetime, old, new, tally)

    say("")
    tally.report()
    say("time: %.1f s; load average at the end %.2f %.2f %.2f"
        % (time.monotonic() - started_all, *os.getloadavg()))
    if tally.kills < kills_wanted:
        say("only %d kills in %d rounds: the runs ended before their kills"
            % (tally.kills, tally.rounds))
        return 1
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
