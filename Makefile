# Developer entry points. `make run` and `make test` work on a fresh Debian 12 machine.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc)
# WERROR=ON (CI) makes compiler warnings errors.
WERROR ?= OFF

.PHONY: all deps configure build programs run test bench asan fuzz clean install uninstall package format format-check

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	@scripts/install-deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DCHRONOMATE_WERROR=$(WERROR)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what `run` starts: the two programs and the helpers they start. Tests and benchmarks
# wait for `make test` and `make bench`.
programs: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

run: programs
	$(BUILD)/src/chronomate $(ARGS)

# The programs, helpers, desktop entry, icons, metadata, manual and man pages under PREFIX
# (default /usr/local); DESTDIR stages them elsewhere. `make uninstall` removes what the last
# install wrote, from the list it left in the build folder.
PREFIX ?= /usr/local
install: programs
	cmake --build $(BUILD) -j $(JOBS) --target desktop_data
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing to uninstall: no $(BUILD)/install_manifest.txt"; exit 1; }
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -d '\n' rm -fv
	@# Our own folders (libexec/chronomate, share/chronomate) go too once they are empty.
	@for d in $$(sed -n 's|^\(.*/chronomate\)/.*|\1|p' $(BUILD)/install_manifest.txt | sort -u); do \
	  [ -d "$(DESTDIR)$$d" ] && find "$(DESTDIR)$$d" -depth -type d -empty -delete; true; \
	done

# A Debian package (build/chronomate_VERSION_ARCH.deb) of what `make install` installs, under /usr.
package: programs
	cmake --build $(BUILD) -j $(JOBS) --target desktop_data
	cd $(BUILD) && cpack -G DEB

test: build
	scripts/run-tests $(BUILD)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Every test, the windows' and the X11 ones included, under AddressSanitizer and
# UndefinedBehaviorSanitizer: the frame's teardown and the Qt connections are lifetimes no
# headless test sees.
asan: deps
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DCHRONOMATE_CORE_ONLY=OFF -DCHRONOMATE_SANITIZE=ON \
	  -DCHRONOMATE_WERROR=$(WERROR)
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 scripts/run-tests build-asan

# libFuzzer targets for every reader of outside data, built with clang under ASan and UBSan,
# each run for FUZZ_SECONDS from its seed corpus (tests/fuzz/corpus/NAME). New inputs collect in
# build-fuzz/corpus/NAME, findings in build-fuzz/findings. `make test` replays the seeds only.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DCHRONOMATE_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# The sources in the project's style (.clang-format); format-check fails, naming the files, when
# any is not.
FORMATTED = $(shell git ls-files '*.cpp' '*.h')
format: deps
	clang-format -i --style=file $(FORMATTED)

format-check: deps
	@bad=$$(for f in $(FORMATTED); do clang-format --style=file "$$f" | cmp -s - "$$f" || echo "$$f"; done); \
	if [ -n "$$bad" ]; then echo "not formatted (run make format):"; echo "$$bad"; exit 1; fi

clean:
	rm -rf $(BUILD) build-asan build-fuzz
