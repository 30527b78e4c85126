# A thin wrapper over scripts/install-deps and the CMake presets.
# WERROR=ON turns warnings into errors (CI sets it).

WERROR ?= OFF
JOBS ?= $(shell nproc)
CONFIGURE = cmake --preset $(1) -DMUNDORO_WERROR=$(WERROR) >/dev/null

.PHONY: all deps build run test asan-test bench fuzz-smoke data clean

all: build

deps:
	@scripts/install-deps

build: deps
	@$(call CONFIGURE,default)
	cmake --build --preset default -j $(JOBS)

run: build
	build/default/src/mundoro

test: build
	ctest --preset default -j $(JOBS)

asan-test: deps
	@$(call CONFIGURE,asan)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	@$(call CONFIGURE,release)
	cmake --build --preset release -j $(JOBS)
	build/release/bench/mundoro_bench

fuzz-smoke: deps
	@cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz-smoke

# Regenerates the committed game data in data/ from the pinned sources (by hand, not in
# CI); a second run writes the same bytes. Then checks it.
data:
	@scripts/install-deps data
	npm ci --prefix tools/data --no-audit --no-fund
	/usr/bin/python3 tools/data/generate data
	/usr/bin/python3 tools/data/check data

clean:
	rm -rf build
