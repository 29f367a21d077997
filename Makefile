# The two everyday commands are `make play` and `make test`; both install what is missing first.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_CI_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: setup build play test bench test-sanitize fuzz-build fuzz fuzz-ci clean

setup:
	@./scripts/setup

build: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	./$(BUILD_DIR)/barbershop

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build
	./$(BUILD_DIR)/bench/barbershop_bench

test-sanitize: setup
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DBARBERSHOP_SANITIZE=ON -DBARBERSHOP_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# libFuzzer needs clang; the whole tree is built with ASan and UBSan in $(FUZZ_DIR).
fuzz-build: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBARBERSHOP_FUZZ=ON \
		-DBARBERSHOP_TESTS=OFF -DBARBERSHOP_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target content_fuzzer store_fuzzer savefile_fuzzer script_fuzzer

# Each target for FUZZ_SECONDS; the corpus is kept in $(FUZZ_DIR)/fuzz-corpus between runs.
fuzz: fuzz-build
	./fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS)

# Each target for FUZZ_CI_SECONDS on a temporary copy of the seeds; a hang (10 s) fails.
fuzz-ci: fuzz-build
	./fuzz/run $(FUZZ_DIR) $(FUZZ_CI_SECONDS) ci

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
