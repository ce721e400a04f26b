# Convenience front end over the CMake presets (CMakePresets.json holds every setting).
JOBS ?= $(shell nproc)
# make install / make uninstall: PREFIX=/usr, DESTDIR=/tmp/stage and the like, as with any program.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build run test install uninstall dist asan dev bench fuzz clean schema startup-path

all: build

# The program and the test suite.
build:
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

# The program alone, then the runs a new HOME needs before the summary shows: the first writes the colour
# table, the second the layout file, and each is run only while its file is missing.
FLUFFYSCAN_FILES = $(HOME)/.config/fluffyscan
run:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target fluffyscan
	@if [ ! -e "$(FLUFFYSCAN_FILES)/colors" ]; then \
	  echo "make run: the first run writes the colour table:"; ./build/src/fluffyscan; fi
	@if [ -e "$(FLUFFYSCAN_FILES)/colors" ] && [ ! -e "$(FLUFFYSCAN_FILES)/conf" ]; then \
	  echo "make run: the second run writes the layout file:"; ./build/src/fluffyscan; \
	  echo "make run: and the run that shows the summary:"; fi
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
# The folders the install makes (none of them there before) are listed in share/fluffyscan/made-folders, added
# to what an earlier install listed, so that make uninstall removes them again.
MADE_FOLDERS = $(DESTDIR)$(PREFIX)/share/fluffyscan/made-folders
install:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target fluffyscan fluffyscan_docs
	rm -rf build/stage && DESTDIR="$(CURDIR)/build/stage" cmake --install build --prefix "$(PREFIX)" >/dev/null
	cd build/stage && find . -mindepth 1 -type d | sed 's|^\.||' | while read -r d; do \
	  [ -d "$(DESTDIR)$$d" ] || echo "$$d"; done >"$(CURDIR)/build/made-folders"
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"
	cat build/made-folders "$(MADE_FOLDERS)" 2>/dev/null | sort -u >build/made-folders.all
	install -m 644 build/made-folders.all "$(MADE_FOLDERS)"
	rm -rf build/stage build/made-folders build/made-folders.all

# Removes what make install with the same PREFIX and DESTDIR placed: the list comes from a staged install.
uninstall:
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target fluffyscan fluffyscan_docs
	rm -rf build/uninstall && DESTDIR="$(CURDIR)/build/uninstall" cmake --install build --prefix "$(PREFIX)" >/dev/null
	cd build/uninstall && find . ! -type d | sed 's|^\.||' | while read -r f; do \
	  rm -fv "$(DESTDIR)$$f"; done
	# The folders make install made, and the program's own, deepest first, once empty; folders that were
	# there before (share/man, share/bash-completion where a package made it) stay.
	{ cat "$(MADE_FOLDERS)" 2>/dev/null; cd build/uninstall && find . -type d -path '*/fluffyscan*' | \
	  sed 's|^\.||'; } | sort -ru >build/uninstall.folders
	rm -f "$(MADE_FOLDERS)"
	while read -r d; do rmdir "$(DESTDIR)$$d" 2>/dev/null || true; done <build/uninstall.folders
	rm -rf build/uninstall build/uninstall.folders

# fluffyscan-VERSION.tar.gz, the source tarball the rpm and Arch recipes build from: the committed tree of a
# git checkout, else the files of this tree (a release unpacked) without what building made.
VERSION := $(shell sed -n 's/^project.fluffyscan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist:
	if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then \
	  git archive --prefix=fluffyscan-$(VERSION)/ -o fluffyscan-$(VERSION).tar.gz HEAD; \
	else \
	  tmp=$$(mktemp) && tar --exclude='./build*' --exclude='./fluffyscan-*.tar.gz' --exclude=./.git --owner=0 \
	    --group=0 --transform 's|^\.|fluffyscan-$(VERSION)|' -czf "$$tmp" . && chmod 644 "$$tmp" && \
	    mv "$$tmp" fluffyscan-$(VERSION).tar.gz; \
	fi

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
