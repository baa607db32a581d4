# The entry points: `make demo` runs the app's main job, `make run` opens the app in its window
# with the demo content as a user runs it, `make test` checks the style (check-style), builds and
# runs every test, then the
# same suite again under the address and undefined-behaviour sanitizers (each pass runs every
# test in a process of its own (ctest), then each test binary once as a whole; without a display
# the window tests run under Xvfb), the threaded tests under the thread sanitizer, and every fuzz
# target once over its seed corpus. `make fuzz` fuzzes each target for FUZZ_SECONDS, FUZZ_JOBS
# targets at once.
JOBS ?= $(shell nproc)
# Where ccache is installed, paths are hashed relative to the checkout, so that clones and work
# trees of the project share one cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

# The tests whose work runs on other threads: the video worker, web requests, audio, the
# remote-settings refresh, resource loads, two store connections, analytics sends, the push
# messaging continuations, the push broker's connection.
TSAN_TESTS := ^(VideoDecoderTest|[A-Za-z]+/(PreparedTotals|EndOfVideo|Seeking|BrokenFiles|DecodedPictureSizes)|VideoSoundTest|VideoPlayer|WebRequest|RemoteSettingsTest|Audio|ResourcesTest[.]Asynchronous|PreferenceStoreTest[.]TwoConnections|AnalyticsScriptTest|AliveTest|CloudMessagingThreads|CloudMessagingBroker|MqttMessagingService)
TSAN_BINARIES := tests/test_engine tests/test_engagement tests/test_push tests/test_sdk

.PHONY: demo run test deps format check-style build build-app build-asan build-tsan build-fuzz test-plain test-asan test-tsan test-fuzz-corpus fuzz bench soak clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTO_SANITIZE=ON

$(TSAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTO_TSAN=ON

$(FUZZ_BUILD)/build.ninja: | deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
		-DKESTO_FUZZ=ON -DKESTO_WERROR=OFF

# The default build (the app, its tools, the include check) and the tests with the programs they
# start; benchmarks build only for `make bench`.
build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target all tests

# What `make run` and `make demo` run: the app, the packer and the content server.
APP_TARGETS := kesto-rhymes kesto-pack kesto-cdn
build-app: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(APP_TARGETS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target all tests

# The window tests need a display; without one the suite runs under a virtual X server, so they
# run rather than skip.
DISPLAY_RUN := $(if $(DISPLAY)$(WAYLAND_DISPLAY),,xvfb-run -a -s "-screen 0 1920x1080x24")

test-plain: build
	cd $(BUILD) && $(DISPLAY_RUN) ctest --output-on-failure -j $(JOBS)
	$(DISPLAY_RUN) bash scripts/run-test-binaries.sh $(BUILD) $(JOBS)

# The sanitizer pass checks for leaks too, with suppressions only for system libraries built
# without the sanitizer (tests/lsan.supp). Its windows draw with SDL's software renderer and no
# OpenGL: SDL unloads the OpenGL driver before the leak check runs, and what a driver that is no
# longer loaded keeps cannot be named, so it could be neither suppressed nor told apart from ours.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0

test-asan: build-asan
	cd $(ASAN_BUILD) && $(ASAN_ENV) $(DISPLAY_RUN) ctest --output-on-failure -j $(JOBS)
	$(ASAN_ENV) $(DISPLAY_RUN) bash scripts/run-test-binaries.sh $(ASAN_BUILD) $(JOBS)

build-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(notdir $(TSAN_BINARIES))

build-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

# Suppressions cover only libraries built without the sanitizer (tests/tsan.supp).
test-tsan: build-tsan
	cd $(TSAN_BUILD) && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Each target once over each input of its seed corpus: the inputs that once broke a reader stay fixed.
test-fuzz-corpus: build-fuzz
	@bash scripts/fuzz.sh $(FUZZ_BUILD) corpus

fuzz: build-fuzz
	@bash scripts/fuzz.sh $(FUZZ_BUILD) run $(FUZZ_SECONDS)

test: check-style test-plain test-asan test-tsan test-fuzz-corpus

demo: build-app
	@bash scripts/demo.sh $(BUILD)

run: build-app
	@bash scripts/run.sh $(BUILD) $(ARGS)

bench: demo
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@bash scripts/bench.sh $(BUILD)

# Not part of `make test`: SOAK_KILLS random kills of a running app with checks after each, then a
# monkey run of SOAK_FRAMES random frames with the invariants checked on every frame.
soak: build-app
	@bash scripts/soak.sh $(BUILD)

# Lays out every tracked C++ file as .clang-format says.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Every tracked C++ file laid out as .clang-format says, and clang-tidy (.clang-tidy) over the C++
# files changed against STYLE_BASE (default: the merge-base with main).
check-style: $(BUILD)/build.ninja
	@bash scripts/check-style.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
