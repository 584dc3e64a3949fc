# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
BENCH_BUILD ?= build-bench
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60

.PHONY: all setup build test test-asan fuzz run bench package format clean

all: build

setup:
	@scripts/setup

build: setup
	@scripts/build "$(BUILD)" Debug

test: build
	@scripts/test "$(BUILD)"

test-asan: setup
	@scripts/test-asan "$(ASAN_BUILD)"

fuzz:
	@scripts/setup fuzz
	@scripts/fuzz "$(FUZZ_BUILD)" "$(SECONDS)"

run: build
	@scripts/run "$(BUILD)"

bench: setup
	@scripts/build "$(BENCH_BUILD)" Release -DTDX_BUILD_BENCH=ON
	@scripts/bench "$(BENCH_BUILD)"

# The Debian packages of the client and of officesim, from the build above, into $(BUILD)/.
package: build
	@cmake --build "$(BUILD)" --target package

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf "$(BUILD)" "$(BENCH_BUILD)" "$(ASAN_BUILD)" "$(FUZZ_BUILD)"
