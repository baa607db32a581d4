# The entry points: `make demo` runs the app's main job, `make run` opens the app in its window
# with the demo content as a user runs it, `make test` builds and runs every test, then the
# same suite again under the address and undefined-behaviour sanitizers. Each pass runs every
# test in a process of its own (ctest), then each test binary once as a whole; without a display
# the window tests run under Xvfb.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: demo run test deps build build-asan test-plain test-asan bench clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTO_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The window tests need a display; without one the suite runs under a virtual X server, so they
# run rather than skip.
DISPLAY_RUN := $(if $(DISPLAY)$(WAYLAND_DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

test-plain: build
	cd $(BUILD) && $(DISPLAY_RUN) ctest --output-on-failure -j $(JOBS)
	$(DISPLAY_RUN) bash scripts/run-test-binaries.sh $(BUILD) $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
		$(DISPLAY_RUN) ctest --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 $(DISPLAY_RUN) bash scripts/run-test-binaries.sh $(ASAN_BUILD) $(JOBS)

test: test-plain test-asan

demo: build
	@bash scripts/demo.sh $(BUILD)

run: build
	@bash scripts/run.sh $(BUILD) $(ARGS)

bench: demo
	@bash scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
