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

.PHONY: all deps build native asan wasm ui host run test bench-webkit test-core test-asan test-wasm test-ui test-host-e2e test-ui-e2e fuzz bench measure-startup measure-first-render bench-history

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
	@mkdir -p ui/src/core && cp $(WASM) ui/src/core/qim_core_bg.wasm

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

# The History view's list redraw with 5,000 entries of 100 values.
bench-history: build
	@QIM_REAL_HOST=$(CURDIR)/$(NATIVE)/host/qim-generator xvfb-run -a node ui/e2e/bench_history.mjs

# Start-up time and peak memory of the host against a bare web view.
measure-startup: host
	@cmake --build $(NATIVE) -j $(JOBS) --target qim_bare_view
	@xvfb-run -a node host/tools/measure_startup.mjs $(NATIVE)/host

fuzz: deps
	@CXX=clang++-14 CC=clang-14 cmake -S . -B $(FUZZDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIM_FUZZ=ON -DQIM_SANITIZE=ON >/dev/null
	@cmake --build $(FUZZDIR) -j $(JOBS)
	@for t in $(FUZZDIR)/core/fuzz_*; do \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  mkdir -p $(FUZZDIR)/corpus/$$(basename $$t); \
	  $$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 $(FUZZDIR)/corpus/$$(basename $$t) || exit 1; \
	done

bench: native wasm
	@$(NATIVE)/core/core_bench
	@for f in core/bench/wasm_*.mjs; do node $$f || exit 1; done

# The same WebAssembly cases inside the application's own web view.
bench-webkit: build
	@xvfb-run -a node core/bench/webkit_bench.mjs
