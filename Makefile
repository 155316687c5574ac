# The two commands of the README. Each does its own set-up.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Optimized without debug information: quick to compile on a small machine and
# fast enough to play. Developers wanting a debugger use BUILD_TYPE=RelWithDebInfo.
BUILD_TYPE ?= Release

.PHONY: run test build deps configure clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@bash scripts/run-game $(BUILD_DIR)/morvessa

clean:
	rm -rf $(BUILD_DIR)
