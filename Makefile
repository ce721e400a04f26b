# Convenience front end over the CMake presets (CMakePresets.json holds every setting).
JOBS ?= $(shell nproc)

.PHONY: all build run test asan dev bench fuzz clean

all: build

build:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./build/src/fluffyscan

test: build
	ctest --preset default -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Debug build with warnings as errors; its purpose is the compile, the suite runs in the other builds.
dev:
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

bench: build
	FLUFFYSCAN_BIN=build/src/fluffyscan bash bench/run.sh $(BENCH_ARGS)

fuzz:
	bash fuzz/run.sh $(FUZZ_ARGS)

clean:
	rm -rf build build-dev build-asan build-fuzz
