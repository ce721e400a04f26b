# Convenience front end over the CMake presets (CMakePresets.json holds every setting).
JOBS ?= $(shell nproc)
# make install / make uninstall: PREFIX=/usr, DESTDIR=/tmp/stage and the like, as with any program.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build run test install uninstall asan dev bench fuzz clean schema startup-path

all: build

# The program and the test suite.
build:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

# The program alone, then one run of it.
run:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target fluffyscan
	./build/src/fluffyscan

test: build
	ctest --preset default -j $(JOBS)

# The JSON schema's parts that the keyword and package-manager tables decide, written from them.
schema:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target schema

# The code the default display runs, profiled again and laid out first (src/startup-path.ld), then relinked.
startup-path:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target startup-path
	cmake --build --preset default -j $(JOBS) --target fluffyscan

# The program, its manual page, bash completion and documents under $(DESTDIR)$(PREFIX); no tests are built.
install:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target fluffyscan fluffyscan_docs
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Removes what make install with the same PREFIX and DESTDIR placed: the list comes from a staged install.
uninstall:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target fluffyscan fluffyscan_docs
	rm -rf build/uninstall && DESTDIR="$(CURDIR)/build/uninstall" cmake --install build --prefix "$(PREFIX)" >/dev/null
	cd build/uninstall && find . ! -type d | sed 's|^\.||' | while read -r f; do \
	  rm -fv "$(DESTDIR)$$f"; done
	# The program's own folders, deepest first, once empty; shared ones such as share/man stay.
	cd build/uninstall && find . -depth -type d -path '*/fluffyscan*' | sed 's|^\.||' | while read -r d; do \
	  rmdir "$(DESTDIR)$$d" 2>/dev/null || true; done
	rm -rf build/uninstall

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
