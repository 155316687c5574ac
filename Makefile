# The two commands of the README. Each does its own set-up.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Optimized without debug information: quick to compile on a small machine and
# fast enough to play. Developers wanting a debugger use BUILD_TYPE=RelWithDebInfo.
BUILD_TYPE ?= Release
# Unity builds: a few files per compile, about a quarter of the compile work.
# UNITY=OFF builds file by file (a check that every file includes what it uses).
UNITY ?= ON

.PHONY: run test build deps configure clean check-sanitize fuzz install levels-report

# Installs like any desktop program: bin/, share/morvessa/, the desktop entry
# and the icon under PREFIX; DESTDIR stages the whole tree elsewhere (packaging).
PREFIX ?= /usr/local

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_UNITY_BUILD=$(UNITY) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@bash scripts/run-game $(BUILD_DIR)/morvessa

install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Every level played by the greedy and the casual bot over ten seeds each, with
# the habilities a player would have by then: a table, levels-report/levels.csv
# and levels-report/difficulty.png. Minutes of work, so not part of `make test`.
levels-report: build
	@$(BUILD_DIR)/morvessa levels-report --jobs $(JOBS) --out levels-report

# The whole test suite built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of its own. Slower than
# `make test`, so not part of it. Leaks inside system libraries we cannot fix
# are listed, each with its reason, in tests/lsan.supp.
SANITIZE_DIR ?= build-sanitize
SANITIZE_ENV = SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1

# -O1 -g: quicker to compile than -O2 and still fast enough to run the suite;
# asserts stay on.
# Built file by file (no unity build), so it also shows a file that leans on
# a neighbour's includes.
check-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DMORVESSA_SANITIZE=ON >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600

# The libFuzzer targets of fuzz/, built with clang in a build folder of their
# own, each run for FUZZ_SECONDS; fails on any finding and keeps the input
# under fuzz/regressions/<target>/, which `make test` runs from then on.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4

fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DMORVESSA_FUZZ=ON -DMORVESSA_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target morvessa_fuzzers
	@FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
