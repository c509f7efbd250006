# Qim Generator: `make run` starts the application, `make test` runs every
# suite. Both install what is missing first (Debian packages, npm packages).

JOBS    ?= $(shell nproc)
BUILD   := build
NATIVE  := $(BUILD)/native
ASAN    := $(BUILD)/asan
WASMDIR := $(BUILD)/wasm
FUZZDIR := $(BUILD)/fuzz
WASM    := $(WASMDIR)/core/qim_core_bg.wasm
FUZZ_SECONDS ?= 300
# The port of the stand-in Google server of the cloud-backup tests.
DRIVE_STAND_IN_PORT := 48213

# End-to-end suites run half as many test files at once as there are
# processors (at least one): each file's application and web processes keep
# more than one busy. On two processors beside a build, two files at once
# were hardly faster than one (16 against 18 minutes for the page's suite).
E2E_JOBS ?= $(shell n=$$(nproc); echo $$(( n / 2 > 1 ? n / 2 : 1 )))

# Quiet builds: no "Entering directory" lines from the builds make starts, and
# CMake's builds without a line per file or target; the compilers' warnings and
# errors still show.
MAKEFLAGS += --no-print-directory
CMAKE_QUIET := -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF

# Colour codes only on a terminal.
NO_COLOUR := [ -t 1 ] && [ "$${TERM:-dumb}" != dumb ] || export NO_COLOR=1

# The Node that tools/deps.sh puts here when the machine's own is too old for
# the locked page tools comes first.
export PATH := $(CURDIR)/$(BUILD)/node/bin:$(PATH)

.PHONY: all deps build native asan wasm ui host run test bench-webkit test-core test-asan test-wasm test-ui test-host-e2e test-host-asan test-ui-e2e fuzz bench measure-startup measure-first-render compare-strength strength-tables bench-history ui-drivetest host-drivetest test-drive-e2e

all: build

deps:
	@tools/deps.sh

# The application embeds the built page, so the page comes first.
native: ui
	@echo "== building the core and the application in $(NATIVE)"
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIM_BUILD_HOST=ON $(CMAKE_QUIET) \
	  -DQIM_DRIVE_STAND_IN_PORT=$(DRIVE_STAND_IN_PORT) >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

asan: deps
	@echo "== building the sanitizer build in $(ASAN)"
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DQIM_SANITIZE=ON -DQIM_BUILD_HOST=ON $(CMAKE_QUIET) >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)

wasm: deps
	@echo "== building the core for WebAssembly in $(WASMDIR)"
	@cmake -S . -B $(WASMDIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/wasm32-wasi.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DQIM_BUILD_HOST=OFF $(CMAKE_QUIET) >/dev/null
	@cmake --build $(WASMDIR) -j $(JOBS)
	@[ ui/src/core/qim_core_bg.wasm -nt $(WASM) ] || \
	  { mkdir -p ui/src/core && node tools/strip-wasm-names.mjs $(WASM) ui/src/core/qim_core_bg.wasm; }

ui: wasm
	@echo "== building the page in ui/dist"
	@cd ui && npx vite build --logLevel warn

host: native
	@cmake --build $(NATIVE) -j $(JOBS) --target qim-generator qim-generator-testpage qim-generator-nopage host_tests qim_wm_close

build: native wasm ui host

run: build
	@echo "== starting $(NATIVE)/host/qim-generator"
	@$(NATIVE)/host/qim-generator

test: build asan
	@echo "== core (native)" && ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)
	@echo "== core (AddressSanitizer + UndefinedBehaviorSanitizer)" && ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)
	@echo "== build tools (Node)" && node --test tools/*.test.mjs
	@echo "== core (WebAssembly, Node)" && node --test --test-reporter=spec core/tests/wasm/*.test.mjs
	@echo "== page (Vitest)" && $(NO_COLOUR); cd ui && npx vitest run
	@$(MAKE) --no-print-directory test-host-e2e
	@$(MAKE) --no-print-directory test-ui-e2e
	@$(MAKE) --no-print-directory test-drive-e2e

# End-to-end tests of the real application, driven by WebKitWebDriver under Xvfb.
test-host-e2e:
	@echo "== host (end to end, WebKitWebDriver under Xvfb)" && \
	  QIM_TEST_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator-testpage QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator \
	  xvfb-run -a node --test --test-concurrency=$(E2E_JOBS) host/tests/e2e/*.test.mjs

# The host's end-to-end tests once more, against its AddressSanitizer and
# UndefinedBehaviorSanitizer build (leaks are not checked: GTK and WebKit keep
# much until the process ends). A sanitizer report fails the run.
test-host-asan: build asan
	@echo "== host (end to end, sanitizer build)" && rm -rf $(ASAN)/e2e-reports && mkdir -p $(ASAN)/e2e-reports && \
	  ASAN_OPTIONS=detect_leaks=0:log_path=$(CURDIR)/$(ASAN)/e2e-reports/asan UBSAN_OPTIONS=print_stacktrace=1:log_path=$(CURDIR)/$(ASAN)/e2e-reports/ubsan \
	  QIM_TEST_HOST=$(CURDIR)/$(ASAN)/host/qim-generator-testpage QIM_REAL_HOST=$(CURDIR)/$(ASAN)/host/qim-generator \
	  QIM_WM_CLOSE=$(CURDIR)/$(NATIVE)/host/qim_wm_close \
	  xvfb-run -a node --test --test-concurrency=$(E2E_JOBS) host/tests/e2e/*.test.mjs && \
	  if [ -n "$$(ls $(ASAN)/e2e-reports)" ]; then cat $(ASAN)/e2e-reports/*; exit 1; fi

# End-to-end tests of the page's frame in the real application (screenshots in ui/e2e/output/).
test-ui-e2e:
	@echo "== page (end to end, WebKitWebDriver under Xvfb)" && \
	  QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator xvfb-run -a node --test --test-concurrency=$(E2E_JOBS) ui/e2e/*.test.mjs

# Time from the host's process start to the page's first drawn view.
measure-first-render: host
	@QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator xvfb-run -a node ui/e2e/measure_first_render.mjs

# The History view's list redraw with 5,000 entries of 100 values.
bench-history: build
	@QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator xvfb-run -a node ui/e2e/bench_history.mjs

# Start-up time and peak memory of the host against a bare web view.
measure-startup: host
	@cmake --build $(NATIVE) -j $(JOBS) --target qim_bare_view
	@xvfb-run -a node host/tools/measure_startup.mjs $(NATIVE)/host

# Every core/fuzz/fuzz_<family>.cpp is a target, run with its dictionary of
# option fields (fuzz_<family>.dict) when there is one. A single input that
# takes longer than FUZZ_TIMEOUT seconds or more than FUZZ_RSS_MB of memory is
# a finding. FUZZ_JOBS workers share each target's corpus; FUZZ_RUNS (when
# set) ends a target after that many inputs instead of FUZZ_SECONDS.
FUZZ_TIMEOUT ?= 2
FUZZ_RSS_MB  ?= 2048
FUZZ_JOBS    ?= 1
FUZZ_TARGETS ?= $(notdir $(basename $(wildcard core/fuzz/fuzz_*.cpp host/fuzz/fuzz_*.cpp)))
# A small quarantine: recycling AddressSanitizer's default 256 MB of freed
# blocks can stall one input past the time-out on a busy machine.
FUZZ_ASAN_OPTIONS ?= quarantine_size_mb=32

fuzz: deps
	@CXX=clang++-14 CC=clang-14 cmake -S . -B $(FUZZDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIM_FUZZ=ON -DQIM_SANITIZE=ON >/dev/null
	@cmake --build $(FUZZDIR) -j $(JOBS)
	@for name in $(FUZZ_TARGETS); do \
	  src=core/fuzz; bin=core; [ -f host/fuzz/$$name.cpp ] && src=host/fuzz && bin=host/fuzz; \
	  dict=$(CURDIR)/$$src/$$name.dict; logs=$(CURDIR)/$(FUZZDIR)/logs/$$name; \
	  echo "== $$name ($(if $(FUZZ_RUNS),$(FUZZ_RUNS) inputs,$(FUZZ_SECONDS) s), $(FUZZ_JOBS) worker(s), logs in $$logs)"; \
	  mkdir -p $(FUZZDIR)/corpus/$$name $$logs; \
	  ( cd $$logs && ASAN_OPTIONS=$(FUZZ_ASAN_OPTIONS) $(CURDIR)/$(FUZZDIR)/$$bin/$$name $$( [ -f $$dict ] && echo -dict=$$dict ) \
	    -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=$(FUZZ_RSS_MB) -malloc_limit_mb=$(FUZZ_RSS_MB) \
	    -max_len=4096 -print_final_stats=1 -artifact_prefix=$$logs/ \
	    $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_SECONDS)) \
	    $$( [ $(FUZZ_JOBS) -gt 1 ] && echo -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) ) \
	    $(CURDIR)/$(FUZZDIR)/corpus/$$name ) || exit 1; \
	done

bench: native wasm
	@$(NATIVE)/core/core_bench
	@for f in core/bench/wasm_*.mjs; do node $$f || exit 1; done

# check_password against the reference estimator (npm zxcvbn 4.4.2, pinned in
# tools/strength) on the committed corpus: agreement, speed and module size.
compare-strength: wasm
	@cd tools/strength && { [ -d node_modules/zxcvbn ] || npm ci --no-audit --no-fund; }
	@node core/bench/compare_strength.mjs

# Regenerates the estimator's packed word lists from the pinned package, then
# the word trie compiled from them (by a native tool of a core-only build).
strength-tables:
	@cd tools/strength && { [ -d node_modules/zxcvbn ] || npm ci --no-audit --no-fund; }
	@node tools/gen_strength_tables.mjs
	@cmake -S . -B $(BUILD)/tables -DCMAKE_BUILD_TYPE=Release -DQIM_BUILD_HOST=OFF -DQIM_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)/tables -j $(JOBS) --target gen_strength_trie
	@$(BUILD)/tables/core/gen_strength_trie core/src/strength/frequency_trie.inc

# The same WebAssembly cases inside the application's own web view.
bench-webkit: build
	@xvfb-run -a node core/bench/webkit_bench.mjs

# Test-only variants of the cloud backup: the page built with the switch on and
# its Google addresses on a stand-in server on 127.0.0.1 (ui/dist-drivetest),
# and the application around it whose HTTP scope also admits that server.
# The shipped page and executable never see either.
# The page is built again only when what it is made of has changed.
DRIVETEST_PAGE := ui/dist-drivetest/index.html
ui-drivetest: wasm
	@$(MAKE) -s $(DRIVETEST_PAGE)

$(DRIVETEST_PAGE): $(shell find ui/src ui/public -type f) ui/index.html ui/vite.config.js ui/package-lock.json Makefile
	@echo "== building the page's cloud-backup test variant in ui/dist-drivetest"
	@cd ui && QIM_DRIVE=1 QIM_DRIVE_CLIENT_ID=stand-in-desktop-client QIM_DRIVE_WEB_CLIENT_ID=stand-in-web-client \
	  QIM_DRIVE_STAND_IN=http://127.0.0.1:$(DRIVE_STAND_IN_PORT) QIM_PAGE_OUT_DIR=dist-drivetest \
	  npx vite build --logLevel warn

host-drivetest: native ui-drivetest
	@cmake --build $(NATIVE) -j $(JOBS) --target qim-generator-drivetest

test-drive-e2e: host-drivetest
	@echo "== cloud backup (end to end, test builds against a stand-in Google)" && \
	  QIM_DRIVE_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator-drivetest QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator \
	  QIM_DRIVE_STAND_IN_PORT=$(DRIVE_STAND_IN_PORT) xvfb-run -a node --test ui/e2e/drive/*.e2e.mjs
