# Thin front end over CMake: make demo, demo-dos, demo-PACKAGE, demo-templates, test, bench,
# crash-check, micro-bench, install, uninstall, deb, windows, test-windows and windows-zip.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Where `make install` puts the program (the build is configured for it).
PREFIX ?= /usr/local

.PHONY: all build program build-tools test test-tools demo demo-dos clean bench bench-boards \
	bench-patterns micro-bench crash-check

all: build

# The libraries the program is built with, for the other boards' formats: a JSON library, SQLite
# and a TOML library, installed when missing.
BUILD_PACKAGES = nlohmann-json3-dev libsqlite3-dev libtomlplusplus-dev
build-tools:
	tools/ensure-packages $(BUILD_PACKAGES)

build: build-tools
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the tests: what the demos run.
program: build-tools
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target zelvorin

# The tests, then the same tests once more built with the address and undefined-behaviour
# sanitizers (the end-to-end tests then run the sanitized program).
ASAN_BUILD ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# What the tests need (GoogleTest, a real terminal, system-call traces, the manual page's
# checkers), installed when missing.
TEST_PACKAGES = googletest libgtest-dev tmux strace mandoc man-db jq
test-tools:
	tools/ensure-packages $(TEST_PACKAGES)

# The tests labelled wine run the Windows program: make test-windows runs them.
test: test-tools build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE wine
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZELVORIN_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -LE wine

# The shipped example: the bulletins, the work files and the preview go to examples/demo/out.
demo: program
	mkdir -p examples/demo/out
	cd examples/demo/out && $(CURDIR)/$(BUILD)/zelvorin ../demo.cfg

# A board under a DOS emulator: examples/dos/c stands for its C: drive, and the board's own
# configuration (C:\ paths) is used as it is. The bulletins go to C:\BBS\BULLETIN; the work files
# and the preview to examples/dos/work.
demo-dos: program
	mkdir -p examples/dos/work
	cd examples/dos/work && ZELVORIN_DRIVE_C=$(CURDIR)/examples/dos/c \
	  $(CURDIR)/$(BUILD)/zelvorin 'C:\BBS\ZELVORIN.CFG'

# The examples of today's board packages, each run from a working folder of its own (out/) as the
# board's nightly event would run it; the bulletins, work files and preview go there.
.PHONY: demo-synchronet demo-enigma demo-proboard
# Synchronet: the JSON file list that jsexec filelist -all -desc -json writes.
demo-synchronet: program
	mkdir -p examples/synchronet/out
	cd examples/synchronet/out && $(CURDIR)/$(BUILD)/zelvorin --from synchronet --marks more ../topdl.cfg

# ENiGMA: its file database, made here from the SQL of the board's schema and the example's files
# with the sqlite3 shell (installed when missing), so that no database is kept in the tree.
demo-enigma: program
	tools/ensure-packages sqlite3
	mkdir -p examples/enigma/out/db
	rm -f examples/enigma/out/db/file.sqlite3 examples/enigma/out/db/file.sqlite3-*
	cat examples/enigma/schema.sql examples/enigma/files.sql | \
	  sqlite3 examples/enigma/out/db/file.sqlite3 >/dev/null
	cd examples/enigma/out && $(CURDIR)/$(BUILD)/zelvorin --from enigma --marks none ../topdl.cfg

# ProBoard: a folder of file areas, each with a FILES.BBS in another counter tool's style, and the
# NOTOPS.CTL of the files that never make the list.
demo-proboard: program
	mkdir -p examples/proboard/out
	cd examples/proboard/out && $(CURDIR)/$(BUILD)/zelvorin --from files-bbs \
	  --exclude-from ../NOTOPS.CTL --marks none ../topdl.cfg

# The templates of examples/templates/, each drawn for a board package with its own codes, filled
# in from an example board (--template TEMPLATE=OUTPUT); each output goes beside the bulletins of
# that board's run. The web page's template for Synchronet comes with --html and --json.
TEMPLATES = $(CURDIR)/examples/templates
TEMPLATE_DEMOS = synchronet synchronet-web mystic enigma wwiv plain
.PHONY: demo-templates $(TEMPLATE_DEMOS:%=demo-template-%)
demo-templates: $(TEMPLATE_DEMOS:%=demo-template-%)

# Synchronet: Ctrl-A colours and @PAUSE@, for text/menu/topdl.msg.
demo-template-synchronet: build
	mkdir -p examples/synchronet/out
	cd examples/synchronet/out && $(CURDIR)/$(BUILD)/zelvorin --from synchronet --marks more \
	  --template $(TEMPLATES)/synchronet-topdl.msg=topdl.msg ../topdl.cfg

# Synchronet's web interface: a fragment for its pages/ folder, the page and the JSON file.
demo-template-synchronet-web: build
	mkdir -p examples/synchronet/out
	cd examples/synchronet/out && $(CURDIR)/$(BUILD)/zelvorin --from synchronet --marks more \
	  --template $(TEMPLATES)/synchronet-web.html=050-topdl.html --html topdl.html \
	  --json topdl.json ../topdl.cfg

# Mystic: pipe colours and |PA, over the demo's listing.
demo-template-mystic: build
	mkdir -p examples/demo/out
	cd examples/demo/out && $(CURDIR)/$(BUILD)/zelvorin --marks none \
	  --template $(TEMPLATES)/mystic-topdl.asc=topdl-mystic.asc ../demo.cfg

# ENiGMA: ANSI art with its SAUCE record (left out of the output), over the example's database.
demo-template-enigma: demo-enigma
	cd examples/enigma/out && $(CURDIR)/$(BUILD)/zelvorin --from enigma --marks none \
	  --template $(TEMPLATES)/enigma-topdl.ans=TOPDL-ART.ANS ../topdl.cfg

# WWIV: pipe and user colours and its pause, over the demo's listing.
demo-template-wwiv: build
	mkdir -p examples/demo/out
	cd examples/demo/out && $(CURDIR)/$(BUILD)/zelvorin --marks none \
	  --template $(TEMPLATES)/wwiv-topdl.msg=topdl-wwiv.msg ../demo.cfg

# Plain code page 437 text, over the demo's listing.
demo-template-plain: build
	mkdir -p examples/demo/out
	cd examples/demo/out && $(CURDIR)/$(BUILD)/zelvorin \
	  --template $(TEMPLATES)/plain-topdl.asc=topdl-plain.asc ../demo.cfg

# Mystic, WWIV, Talisman and RemoteAccess 2: their file bases, made here byte by byte by each
# example's make_store.py (Talisman's databases with Python's sqlite3), so that no binary is kept
# in the tree.
.PHONY: demo-mystic demo-wwiv demo-talisman demo-ra2
# Mystic 1.10: mystic.dat, data/fbases.dat and an area's .dir per file base.
demo-mystic: build
	rm -rf examples/mystic/out && mkdir -p examples/mystic/out
	python3 examples/mystic/make_store.py examples/mystic/out/mystic
	cd examples/mystic/out && $(CURDIR)/$(BUILD)/zelvorin --from mystic --marks none ../topdl.cfg

# WWIV 5: config.json, data/dirs.json and an area's .dir per directory.
demo-wwiv: build
	rm -rf examples/wwiv/out && mkdir -p examples/wwiv/out
	python3 examples/wwiv/make_store.py examples/wwiv/out/wwiv
	cd examples/wwiv/out && $(CURDIR)/$(BUILD)/zelvorin --from wwiv --marks none ../topdl.cfg

# Talisman: data/fileconfs.toml, a conference's TOML and an area's SQLite database.
demo-talisman: build
	rm -rf examples/talisman/out && mkdir -p examples/talisman/out
	python3 examples/talisman/make_store.py examples/talisman/out/talisman/data
	cd examples/talisman/out && $(CURDIR)/$(BUILD)/zelvorin --from talisman --marks none ../topdl.cfg

# RemoteAccess 2.50: the file base folder FDB/ with an area's HDR/FDB<n>.HDR.
demo-ra2: build
	rm -rf examples/ra2/out && mkdir -p examples/ra2/out
	python3 examples/ra2/make_store.py examples/ra2/out/ra
	cd examples/ra2/out && $(CURDIR)/$(BUILD)/zelvorin --from ra2 --marks none ../topdl.cfg

# The Windows program, cross-compiled with Debian's mingw-w64 (installed when missing):
# $(WINDOWS_BUILD)/zelvorin.exe.
WINDOWS_BUILD ?= build-windows
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix nlohmann-json3-dev
.PHONY: windows test-windows
windows:
	tools/ensure-packages $(WINDOWS_PACKAGES)
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zelvorin

# The unit and end-to-end tests built for Windows in $(WINDOWS_TEST_BUILD), with GoogleTest built
# from the sources of Debian's googletest package, and run under Wine in a prefix of the build's
# own; then the tests of the Linux build that run the Windows program beside the Linux one.
WINDOWS_TEST_BUILD ?= build-windows-tests
WINDOWS_TEST_PACKAGES = $(WINDOWS_PACKAGES) wine64 googletest
WINE ?= /usr/lib/wine/wine64
WINESERVER ?= /usr/lib/wine/wineserver64
test-windows: test-tools build
	tools/ensure-packages $(WINDOWS_TEST_PACKAGES)
	cmake -S . -B $(WINDOWS_TEST_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DZELVORIN_GTEST_SOURCE=/usr/src/googletest \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(WINE) >/dev/null
	cmake --build $(WINDOWS_TEST_BUILD) -j $(JOBS)
	WINE=$(WINE) WINESERVER=$(WINESERVER) JOBS=$(JOBS) \
	  tools/run-windows-tests $(WINDOWS_TEST_BUILD) $(BUILD)

# The zip for Windows sysops: $(WINDOWS_ZIP_BUILD)/zelvorin-VERSION-windows.zip, with
# zelvorin.exe, README.txt for Windows users (CR LF), README.md and the examples, a Task Scheduler
# task and the demo's RUN.BAT among them. windows-zip-check checks its file list, README.txt, the
# version resource and the task, and runs the demo's RUN.BAT under Wine, which must write the
# bulletins of the Linux program.
WINDOWS_ZIP_BUILD ?= build-windows-zip
.PHONY: windows-zip windows-zip-check
windows-zip: windows
	tools/ensure-packages zip
	tools/build-windows-zip $(WINDOWS_ZIP_BUILD) $(WINDOWS_BUILD)/zelvorin.exe

windows-zip-check: windows-zip build
	tools/ensure-packages unzip wine64 python3
	WINE=$(WINE) WINESERVER=$(WINESERVER) \
	  tools/check-windows-zip $(WINDOWS_ZIP_BUILD) $(BUILD)/zelvorin $(WINDOWS_BUILD)/zelvorin.exe

# The program timed against cat, grep and awk on generated listings (see bench/README.md);
# BENCH_SIZES="100000" make bench for a quick run.
bench: build
	BUILD=$(BUILD) bench/run_bench.sh
	BUILD=$(BUILD) bench/run_board_bench.sh
	BUILD=$(BUILD) bench/run_pattern_bench.sh
	BUILD=$(BUILD) bench/run_state_bench.sh

# The readers of today's board packages alone, on boards of a million files (bench/README.md).
bench-boards: build
	BUILD=$(BUILD) bench/run_board_bench.sh

# A pattern file of a million plain lines against boards of 100,000 files (bench/README.md).
bench-patterns: build
	BUILD=$(BUILD) bench/run_pattern_bench.sh

# A run with --state and --period 7 over the state of a year of nightly runs, beside one without
# them, pinned to one CPU (bench/README.md).
.PHONY: bench-state
bench-state: build
	BUILD=$(BUILD) bench/run_state_bench.sh

# SIGKILL at random and aimed instants of runs over a large listing with old bulletins in place,
# replaced, (hard-linked) written into, both, or shared by two working folders: each output must
# hold its old or its new bytes (or, written into, the start of its new ones), the next run (which
# fails) must leave the outputs all old or all new, the run after it must leave no temporary file,
# and no run may touch a file it is not given (see tools/README.md). Takes a few minutes;
# CRASH_FILES=100000 CRASH_KILLS=50 make crash-check is quick.
crash-check: build
	BUILD=$(BUILD) tools/crash-check

# Google Benchmark of the inner loops.
micro-bench: build
	cmake --build $(BUILD) -j $(JOBS) --target micro_bench
	$(BUILD)/bench/micro_bench

# libFuzzer targets (fuzz/), built with clang, address and undefined-behaviour sanitizers in
# $(FUZZ_BUILD); each runs FUZZ_SECONDS on a working copy of its seed corpus in
# $(FUZZ_BUILD)/corpus-work (make -j6 fuzz runs them side by side). Inputs that fail land in
# $(FUZZ_BUILD)/findings.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = read_line read_field parse_number listing_scanner line_scan ecma48 files_bbs \
	synchronet_list left_files mystic_store wwiv_store ra2_store state_file
FUZZ_DIR = $(abspath $(FUZZ_BUILD))
.PHONY: fuzz fuzz-build $(FUZZ_TARGETS:%=fuzz-%)

fuzz: $(FUZZ_TARGETS:%=fuzz-%)

fuzz-build:
	@command -v clang++ >/dev/null 2>&1 || \
	  { echo "make fuzz needs clang++: apt-get install clang" >&2; exit 1; }
	@mkdir -p $(FUZZ_BUILD)
	@printf 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }\n' \
	  > $(FUZZ_BUILD)/probe.cc
	@clang++ -fsanitize=fuzzer,address,undefined $(FUZZ_BUILD)/probe.cc -o $(FUZZ_BUILD)/probe \
	  >/dev/null 2>&1 || { echo "clang++ cannot link libFuzzer: apt-get install libclang-rt-$$(clang++ \
	  -dumpversion | cut -d. -f1)-dev" >&2; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZELVORIN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer)

$(FUZZ_TARGETS:%=fuzz-%): fuzz-%: fuzz-build
	@mkdir -p $(FUZZ_DIR)/corpus-work/$* $(FUZZ_DIR)/findings
	@cp fuzz/corpus/$*/* $(FUZZ_DIR)/corpus-work/$*/
	@echo "fuzzing $* for $(FUZZ_SECONDS) s"
	@$(FUZZ_DIR)/fuzz/$*_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_DIR)/findings/$*- $(FUZZ_DIR)/corpus-work/$* \
	  >$(FUZZ_DIR)/$*.log 2>&1 || { tail -n 30 $(FUZZ_DIR)/$*.log; \
	  echo "fuzz target $* failed; see $(FUZZ_DIR)/$*.log and $(FUZZ_DIR)/findings" >&2; exit 1; }
	@grep -E '^(Done|stat::number_of_executed_units)' $(FUZZ_DIR)/$*.log | sed 's/^/$*: /'

# make install [PREFIX=/usr/local] [DESTDIR=stage]: the program in PREFIX/bin, its manual page
# and the documents (README, examples) in PREFIX/share, all below DESTDIR when it is set.
.PHONY: install uninstall
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# make uninstall [PREFIX=...] [DESTDIR=...]: removes what make install put there.
uninstall: build
	DESTDIR="$(DESTDIR)" tools/uninstall $(BUILD)

# The Debian package, built with debhelper by dpkg-buildpackage in a copy of the tree:
# $(DEB_BUILD)/zelvorin_VERSION_ARCH.deb. deb-check lints it, checks its file list and runs the
# program it holds on the demo.
DEB_BUILD ?= build-deb
DEB_PACKAGES = build-essential cmake debhelper dpkg-dev $(BUILD_PACKAGES)
.PHONY: deb deb-check
deb:
	tools/ensure-packages $(DEB_PACKAGES)
	tools/build-deb $(DEB_BUILD)

deb-check: deb build
	tools/ensure-packages lintian
	tools/check-deb $(DEB_BUILD) $(BUILD)/zelvorin

# Every build folder the targets above make.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD) \
	  $(WINDOWS_ZIP_BUILD)
