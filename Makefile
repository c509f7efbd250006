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

.PHONY: all deps build native asan wasm ui host run test bench-webkit test-core test-asan test-wasm test-ui test-host-e2e test-ui-e2e fuzz bench measure-startup measure-first-render

all: build

deps:
	@tools/deps.sh

native: deps
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIM_BUILD_HOST=ON >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DQIM_SANITIZE=ON -DQIM_BUILD_HOST=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)

wasm: deps
	@cmake -S . -B $(WASMDIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/wasm32-wasi.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DQIM_BUILD_HOST=OFF >/dev/null
	@cmake --build $(WASMDIR) -j $(JOBS)
	@mkdir -p ui/src/core && node tools/strip-wasm-names.mjs $(WASM) ui/src/core/qim_core_bg.wasm

ui: wasm
	@cd ui && npx vite build --logLevel warn

# The host embeds whatever ui/dist holds, so it is built again after the page.
host: native ui
	@cmake --build $(NATIVE) -j $(JOBS) --target qim-generator qim-generator-testpage qim-generator-nopage host_tests

build: native wasm ui host

run: build
	@$(NATIVE)/host/qim-generator

test: build asan
	@echo "== core (native)" && ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)
	@echo "== core (AddressSanitizer + UndefinedBehaviorSanitizer)" && ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)
	@echo "== core (WebAssembly, Node)" && node --test --test-reporter=spec core/tests/wasm/
	@echo "== page (Vitest)" && cd ui && npx vitest run
	@$(MAKE) --no-print-directory test-host-e2e
	@$(MAKE) --no-print-directory test-ui-e2e

# End-to-end tests of the real application, driven by WebKitWebDriver under Xvfb.
test-host-e2e:
	@echo "== host (end to end, WebKitWebDriver under Xvfb)" && \
	  QIM_TEST_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator-testpage QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator \
	  xvfb-run -a node --test --test-concurrency=4 host/tests/e2e/

# End-to-end tests of the page's frame in the real application (screenshots in ui/e2e/output/).
test-ui-e2e:
	@echo "== page (end to end, WebKitWebDriver under Xvfb)" && \
	  QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator xvfb-run -a node --test --test-concurrency=4 ui/e2e/

# Time from the host's process start to the page's first drawn view.
measure-first-render: host
	@QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator xvfb-run -a node ui/e2e/measure_first_render.mjs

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
FUZZ_TARGETS ?= $(notdir $(basename $(wildcard core/fuzz/fuzz_*.cpp)))
# A small quarantine: recycling AddressSanitizer's default 256 MB of freed
# blocks can stall one input past the time-out on a busy machine.
FUZZ_ASAN_OPTIONS ?= quarantine_size_mb=32

fuzz: deps
	@CXX=clang++-14 CC=clang-14 cmake -S . -B $(FUZZDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIM_FUZZ=ON -DQIM_SANITIZE=ON >/dev/null
	@cmake --build $(FUZZDIR) -j $(JOBS)
	@for name in $(FUZZ_TARGETS); do \
	  dict=$(CURDIR)/core/fuzz/$$name.dict; logs=$(CURDIR)/$(FUZZDIR)/logs/$$name; \
	  echo "== $$name ($(if $(FUZZ_RUNS),$(FUZZ_RUNS) inputs,$(FUZZ_SECONDS) s), $(FUZZ_JOBS) worker(s), logs in $$logs)"; \
	  mkdir -p $(FUZZDIR)/corpus/$$name $$logs; \
	  ( cd $$logs && ASAN_OPTIONS=$(FUZZ_ASAN_OPTIONS) $(CURDIR)/$(FUZZDIR)/core/$$name $$( [ -f $$dict ] && echo -dict=$$dict ) \
	    -timeout=$(FUZZ_TIMEOUT) -rss_limit_mb=$(FUZZ_RSS_MB) -malloc_limit_mb=$(FUZZ_RSS_MB) \
	    -max_len=4096 -print_final_stats=1 -artifact_prefix=$$logs/ \
	    $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_SECONDS)) \
	    $$( [ $(FUZZ_JOBS) -gt 1 ] && echo -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) ) \
	    $(CURDIR)/$(FUZZDIR)/corpus/$$name ) || exit 1; \
	done

bench: native wasm
	@$(NATIVE)/core/core_bench
	@for f in core/bench/wasm_*.mjs; do node $$f || exit 1; done

# The same WebAssembly cases inside the application's own web view.
bench-webkit: build
	@xvfb-run -a node core/bench/webkit_bench.mjs
