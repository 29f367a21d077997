# The two everyday commands are `make play` and `make test`; both install what is missing first.
# Each builds only what it runs: `play` the game, `test` the game and its tests, `bench` the game
# and its benchmarks; `build` builds all of it.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_SECONDS ?= 600
FUZZ_CI_SECONDS ?= 60
JOBS ?= $(shell nproc)
# More cmake -D options for the main build, such as -DBARBERSHOP_WERROR=ON (CI).
CONFIGURE_FLAGS ?=
FUZZ_TARGETS = content_fuzzer store_fuzzer savefile_fuzzer script_fuzzer

WEB_DIR ?= build-web
# emcc's JS optimizer needs Debian's acorn.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: setup configure build play test bench sanitize-configure test-sanitize fuzz-build fuzz fuzz-ci web web-serve web-test clean

setup:
	@./scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target barbershop
	./$(BUILD_DIR)/barbershop

# A few tests play sound in real time through SDL's disk driver, which a fully loaded machine can
# starve for a moment: a failing test runs once more, and only a failure that repeats counts.
CTEST_FLAGS = --output-on-failure --no-tests=error --repeat until-pass:2

test: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target barbershop_tests
	cd $(BUILD_DIR) && ctest $(CTEST_FLAGS) -j $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target barbershop_bench
	./$(BUILD_DIR)/bench/barbershop_bench

# One instrumented tree serves the sanitized suite and the fuzz targets (libFuzzer needs clang):
# the whole of it built by clang with AddressSanitizer and UndefinedBehaviorSanitizer at -O1,
# where the game runs several times faster under the sanitizers than at -O0, asserts on, with
# line tables only, all a report's stack needs. One such build instead of two halves the time.
sanitize-configure: setup
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DBARBERSHOP_FUZZ=ON \
		-DBARBERSHOP_BENCH=OFF >/dev/null

test-sanitize: sanitize-configure
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target barbershop_tests
	cd $(SANITIZE_DIR) && ctest $(CTEST_FLAGS) -j $(JOBS)

fuzz-build: sanitize-configure
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)

# Each target for FUZZ_SECONDS; the corpus is kept in $(SANITIZE_DIR)/fuzz-corpus between runs.
fuzz: fuzz-build
	./fuzz/run $(SANITIZE_DIR) $(FUZZ_SECONDS)

# Each target for FUZZ_CI_SECONDS on a temporary copy of the seeds; a hang (10 s) fails.
fuzz-ci: fuzz-build
	./fuzz/run $(SANITIZE_DIR) $(FUZZ_CI_SECONDS) ci

# The browser build: the game compiled by emscripten into $(WEB_DIR)/emcc/, and the site that
# serves it (page, manifest, icons, service worker) in $(WEB_DIR)/site/.
web: setup web/node_modules/.package-lock.json
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS) --target barbershop_web
	@./scripts/web-site $(WEB_DIR)/emcc $(WEB_DIR)/site

web-serve: web
	./scripts/web-serve $(WEB_DIR)/site

# The browser test of that site in headless Chromium, with its figures beside the native
# benchmark's logic frame (built in $(BUILD_DIR)); they go to $(WEB_DIR)/web-figures.md too.
web-test: web configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target barbershop_bench
	./scripts/web-test $(WEB_DIR)/site $(BUILD_DIR)/bench/barbershop_bench

# The npm packages the browser build compiles from, as the lock file pins them, (re)installed
# when node_modules is missing or older than the lock (npm writes its own copy of the lock there
# last); none of their install scripts run.
web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --ignore-scripts
	@touch $@

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(WEB_DIR)
