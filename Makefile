# A thin front to CMake; the settings are in CMakePresets.json.

JOBS ?= $(shell nproc)
WERROR ?= $(if $(CI),ON,OFF)
SOURCES = $(shell find src tests fuzz bench -name '*.cpp' -o -name '*.h')

# $(call configure,preset,options) and $(call check,preset)
configure = cmake --preset $(1) --log-level=WARNING -DQUINTOR_WERROR=$(WERROR) $(2)
define check
	@scripts/check-build-folder
	scripts/install-packages build test
	$(call configure,$(1),-DQUINTOR_TESTS=ON $(if $(CI),-DQUINTOR_BENCH=ON))
	cmake --build build/$(1) -j $(JOBS)
	ctest --test-dir build/$(1) -j $(JOBS) --output-on-failure --no-tests=error --progress
endef

.PHONY: all demo test sanitize fuzz bench lint format clean

all:
	@scripts/check-build-folder
	scripts/install-packages build
	$(call configure,release)
	cmake --build build/release -j $(JOBS)

demo: all
	scripts/demo build/release/bin build/demo

test:
	$(call check,release)

sanitize:
	$(call check,sanitize)

# Every reader for FUZZ_SECONDS (600), or some: make fuzz FUZZ_READERS="igesload quintor.set"
fuzz:
	@scripts/check-build-folder
	scripts/install-packages build fuzz
	$(call configure,fuzz)
	cmake --build build/fuzz -j $(JOBS)
	JOBS=$(JOBS) fuzz/run $(FUZZ_READERS)

# Every input, or some: make bench BENCH_INPUTS="moves.apt wire.dsn"
bench:
	@scripts/check-build-folder
	scripts/install-packages build bench
	$(call configure,release,-DQUINTOR_BENCH=ON)
	cmake --build build/release -j $(JOBS)
	build/release/bench/bench $(BENCH_INPUTS)

# TIDY narrows clang-tidy to some folders: make lint TIDY=src/dsn
TIDY ?= src
lint:
	@scripts/check-build-folder
	scripts/install-packages build lint
	$(call configure,release)
	@clang-format --dry-run --Werror $(SOURCES)
	find $(TIDY) -name '*.cpp' | xargs -n 1 -P $(JOBS) clang-tidy -p build/release --quiet \
	    --extra-arg=-Wno-unknown-warning-option --extra-arg=-fno-caret-diagnostics

format:
	@scripts/install-packages format
	@clang-format -i $(SOURCES)

clean:
	@scripts/check-build-folder
	rm -rf build
