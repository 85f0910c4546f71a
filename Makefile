# On a bare Debian 12, start with scripts/run or scripts/test (README): they install make itself first.
# make run  : install the build and run-time packages, build the program only, start the clock
# make test : install the test tools too, build, run every test, then every test again under ASan + UBSan, then
#             fuzz 60 s
# make fuzz : fuzz the settings decoder for FUZZ_SECONDS (clang, libFuzzer, ASan + UBSan), then make soak
# make soak : the long reliability runs: 10 000 kills of a saving clock, 10 000 wrong Wardpage passwords (~20 min)
# make memcheck : every headless test once under valgrind memcheck (slow)
# make package : build the Debian packages $(BUILD)/tidewisp_*.deb (the clock, Wardpage's host) and
#                $(BUILD)/libwardpage1_*.deb (Wardpage's library)
# make screenshots : take the README's screenshots of the built programs into docs/screenshots/
# make bench : measure the clock beside a bare Qt clock and xclock into bench/results/latest.md (~14 min)
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 1800
FUZZ_DIR = tests/reliability/fuzz

# What each goal needs installed (scripts/install-deps names the packages of each group).
TEST_GROUPS = run test package fuzz

.PHONY: all deps deps-test configure build run test test-asan package fuzz fuzz-run fuzz-smoke soak memcheck \
        screenshots bench clean

all: build

deps:
	@scripts/install-deps run

deps-test:
	@scripts/install-deps $(TEST_GROUPS)

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The display is asked about first: without one, building would only end in a program that cannot show.
run:
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(error no display: Tidewisp is a desktop program; start it inside a desktop session))
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target tidewisp
	@scripts/run-clock $(BUILD)/app/tidewisp

# Builds print only what the compiler says (ninja --quiet); the tests one line each, and the output of a failure.
test: deps-test
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) -- --quiet
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz-smoke

# Not a unity build: batching sources joins the files' private helpers and the tests' moc output into one unit,
# where names that are fine apart collide.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug \
	  -DTIDEWISP_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) -- --quiet
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE no-asan

# The program looks for its data files under the prefix it was built for, so the package is built for /usr.
package: configure
	@scripts/install-deps package
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(BUILD) -j $(JOBS) --target package

fuzz: fuzz-run soak

# New inputs the fuzzer finds stay in the build folder; the seeds in $(FUZZ_DIR)/corpus are only read.
# The build and the fuzzer's progress go to $(FUZZ_BUILD)/fuzz.log; only the final statistics are printed, or the
# log's end when something failed.
fuzz-run: deps
	@scripts/install-deps fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/crashes
	@echo "fuzzing the settings decoder for $(FUZZ_SECONDS) s (progress: $(FUZZ_BUILD)/fuzz.log)"
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DTIDEWISP_FUZZ=ON >$(FUZZ_BUILD)/fuzz.log 2>&1 && \
	 cmake --build $(FUZZ_BUILD) -j $(JOBS) --target settings_fuzzer >>$(FUZZ_BUILD)/fuzz.log 2>&1 && \
	 $(FUZZ_BUILD)/tests/reliability/fuzz/settings_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
	   -dict=$(FUZZ_DIR)/settings.dict -artifact_prefix=$(FUZZ_BUILD)/crashes/ -print_final_stats=1 \
	   $(FUZZ_BUILD)/corpus $(FUZZ_DIR)/corpus >>$(FUZZ_BUILD)/fuzz.log 2>&1 || \
	 { tail -n 60 $(FUZZ_BUILD)/fuzz.log; exit 1; }
	@grep -E '^(Done [0-9]+ runs|stat::)' $(FUZZ_BUILD)/fuzz.log

fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz-run FUZZ_SECONDS=60

# make test runs these shorter.
soak: build
	cd $(BUILD) && env $$(test -d /dev/shm && echo TMPDIR=/dev/shm) TIDEWISP_SAVE_KILLS=10000 \
	  QT_QPA_PLATFORM=offscreen tests/reliability/crash_safe_save_test
	cd $(BUILD) && WARDPAGE_WRONG_ATTEMPTS=10000 QTEST_FUNCTION_TIMEOUT=7200000 QT_QPA_PLATFORM=offscreen \
	  tests/reliability/wardpage_abuse_test

# Regular expressions without JIT: memcheck cannot follow generated code and reports it all.
memcheck: build
	@scripts/install-deps test
	cd $(BUILD) && QT_ENABLE_REGEXP_JIT=0 ctest -T memcheck -LE "no-asan|no-memcheck" -j $(JOBS) --output-on-failure \
	  --overwrite MemoryCheckCommandOptions="--leak-check=full --errors-for-leak-kinds=definite --num-callers=40 \
	  --child-silent-after-fork=yes"

screenshots: build
	@scripts/install-deps test
	@scripts/screenshots $(BUILD)

# BENCH_FLAGS=--quick tries the benchmark with short windows in about three minutes.
bench: configure
	@scripts/install-deps bench
	cmake --build $(BUILD) -j $(JOBS) --target tidewisp tidewisp_reference_clock tidewisp_xwatch
	python3 bench/run_bench.py --build $(BUILD) --out bench/results/latest.md $(BENCH_FLAGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
