# The two commands that do everything: `make demo` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j2

demo: build
	@scripts/demo.sh $(BUILD)

# Benchmarks against raw UnZip and other self-extractors (bench/RESULTS.md);
# a Release build of its own, and no part of `test`.
bench: deps
	@bench/run.sh build-bench

clean:
	rm -rf $(BUILD)
