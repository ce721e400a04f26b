# Convenience front end over CMake/CTest.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test asan bench fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/fluffyscan

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DFLUFFYSCAN_SANITIZE=ON
	cmake --build $(BUILD)-asan -j $(JOBS)
	ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

bench: build
	FLUFFYSCAN_BIN=$(BUILD)/src/fluffyscan bash bench/run.sh $(BENCH_ARGS)

fuzz:
	bash fuzz/run.sh $(FUZZ_ARGS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan
