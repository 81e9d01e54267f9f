# The two commands that do everything: `make demo` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo bench clean fuzz fuzz-short test-asan test-tsan

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j2
	@scripts/fuzz.sh $(FUZZ_SHORT_SECONDS)

demo: build
	@scripts/demo.sh $(BUILD)

# Benchmarks against raw UnZip and other self-extractors (bench/RESULTS.md);
# a Release build of its own, and no part of `test`.
bench: deps
	@bench/run.sh build-bench

clean:
	rm -rf $(BUILD)

# Fuzzing (clang, in build-fuzz): a short run of every target is part of
# `make test`; `make fuzz` is the long run, FUZZ_SECONDS per target.
FUZZ_SHORT_SECONDS ?= 4
FUZZ_SECONDS ?= 1800

fuzz-short: deps
	@scripts/fuzz.sh $(FUZZ_SHORT_SECONDS)

fuzz: deps
	@scripts/fuzz.sh $(FUZZ_SECONDS)

# The whole suite with AddressSanitizer and UndefinedBehaviorSanitizer; the
# leaks that are kept on purpose are listed in scripts/lsan-suppressions.txt.
test-asan: deps
	@cmake -S . -B build-asan -G Ninja -DTOLVANE_ASAN=ON >/dev/null
	@cmake --build build-asan
	@LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j2

# ThreadSanitizer on the tests of cross-thread sends, the monitor thread, the
# cancel mutex and the log, and on the installer itself through the signal,
# kill matrix and cancel tests of the sequence and reliability programs; the
# other test programs are not built there. Orderings that ThreadSanitizer
# cannot see are in scripts/tsan-suppressions.txt. A report ends the process
# that meets it, so a race in the installer fails the test that started it.
# A suppression matches the stack of the earlier access, which
# ThreadSanitizer keeps only as long as its history: the longest history
# keeps the short-lived monitor thread's stack, so that its suppression
# applies.
TSAN_INSTALLER_TESTS ?= Sig|Cancel|KillMatrix
TSAN_RUN = TSAN_OPTIONS=suppressions=$(CURDIR)/scripts/tsan-suppressions.txt:halt_on_error=1:history_size=7 \
  ctest --test-dir build-tsan --output-on-failure -j2 -E '_NOT_BUILT$$'

test-tsan: deps
	@cmake -S . -B build-tsan -G Ninja -DTOLVANE_TSAN=ON >/dev/null
	@cmake --build build-tsan --target os2_pm_tests tolvane_core_tests tolvane \
	  tolvane_sequence_tests tolvane_reliability_tests
	@$(TSAN_RUN) -L '^(os2_pm_tests|tolvane_core_tests)$$'
	@$(TSAN_RUN) -L '^(tolvane_sequence_tests|tolvane_reliability_tests)$$' -R '$(TSAN_INSTALLER_TESTS)'
