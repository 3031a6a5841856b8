# Tesserium: `make run` builds and runs the show; `make test` builds and runs every test,
# then the same tests again in a second build under AddressSanitizer and
# UndefinedBehaviorSanitizer, then builds the web page and runs its browser test in
# Chromium. `make web` builds the page into build-web/web, `make serve-web` serves it on
# 127.0.0.1. All of them install the missing Debian packages they need when run as root:
# building needs only BUILD_DEBIAN_PACKAGES; the tests and benchmarks add
# TEST_DEBIAN_PACKAGES, the web page WEB_DEBIAN_PACKAGES.

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       ?= $(shell nproc)
RUN_ARGS   ?=
CMAKE_ARGS ?=
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080

# What building needs: make build, run and install install only these.
BUILD_DEBIAN_PACKAGES := cmake make g++ pkg-config libsdl2-dev libpng-dev

# What the tests and benchmarks need besides: make test and make bench.
TEST_DEBIAN_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev clang-format-14 \
                        xvfb openbox xdotool wmctrl imagemagick xscreensaver-data xscreensaver-data-extra \
                        xscreensaver libxml2-utils

# The headless host's exports, the GIF (giflib) and the video (FFmpeg's libraries); only
# the exports' tests read them back, with ffprobe (in ffmpeg) and Pillow.
EXPORT_DEBIAN_PACKAGES      := libgif-dev libavcodec-dev libavformat-dev libavutil-dev
EXPORT_TEST_DEBIAN_PACKAGES := ffmpeg python3-pil

# The web build: Debian's emscripten (its emcc finds its node modules in /usr/share/nodejs)
# and, for its test, Chromium with playwright-core from npm.
WEB_DEBIAN_PACKAGES := emscripten binaryen chromium
WEB_ENV   := NODE_PATH=/usr/share/nodejs
WEB_TOOLS := tests/web/node_modules/.package-lock.json

# The Windows screen saver: cross-compiled with MinGW-w64 against the native build (its
# generators, library tool and library), tested under Wine on Xvfb by the native build's
# tests (the Windows ones skip when WINDOWS_BUILD holds no saver).
WINDOWS_BUILD ?= build-windows
WINDOWS_DEBIAN_PACKAGES := g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest zip \
                           wine wine64 xserver-xorg-video-dummy x11-xserver-utils

.PHONY: all run test build build-sanitize deps test-deps test-user bench install clean web web-deps serve-web test-web \
        windows windows-deps

all: build

# Checks the Debian packages $(1) and the commands $(2), each of which comes in the package
# of its name: as root, installs whatever is missing; otherwise prints the one apt-get line
# that would, and fails.
define require-packages
missing=""; \
for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
done; \
for c in $(2); do \
  command -v $$c >/dev/null 2>&1 || missing="$$missing $$c"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    echo "Installing:$$missing"; \
    DEBIAN_FRONTEND=noninteractive apt-get update -q && \
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing || exit 1; \
  else \
    echo "Missing packages. Run: sudo apt-get install -y$$missing"; exit 1; \
  fi; \
fi
endef

deps:
	@$(call require-packages,$(BUILD_DEBIAN_PACKAGES))

test-deps:
	@$(call require-packages,$(TEST_DEBIAN_PACKAGES))

web-deps:
	@$(call require-packages,$(WEB_DEBIAN_PACKAGES),npm)

.PHONY: export-deps export-test-deps
deps: export-deps
test: export-test-deps
export-deps:
	@$(call require-packages,$(EXPORT_DEBIAN_PACKAGES))
export-test-deps:
	@$(call require-packages,$(EXPORT_TEST_DEBIAN_PACKAGES))

windows-deps:
	@$(call require-packages,$(WINDOWS_DEBIAN_PACKAGES))

# WINDOWS_BUILD/tesserium.scr (the library appended) and tesserium-windows.zip.
windows: build windows-deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DTESSERIUM_NATIVE_BUILD=$(abspath $(BUILD))
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: deps test-deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTESSERIUM_SANITIZE=ON -DTESSERIUM_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/bin && ./tesserium $(RUN_ARGS)

# The page comes with the native build's default library (in tesserium.data).
web: build web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DTESSERIUM_WEB_LIBRARY=$(abspath $(BUILD))/bin/tesserium.lib
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	node src/hosts/web/serve.js $(WEB_BUILD)/web $(WEB_PORT)

$(WEB_TOOLS): tests/web/package.json tests/web/package-lock.json | web-deps
	cd tests/web && npm ci --no-audit --no-fund

test-web: web $(WEB_TOOLS)
	node tests/web/web_test.js --web $(WEB_BUILD)/web --native $(BUILD)/bin/tesserium

# The screen saver daemon runs no screen savers as root: run as root, its test runs the
# daemon and the show as this user, made here when it is missing.
TEST_USER := tesserium-test

test-user:
	@if [ "$$(id -u)" = 0 ] && ! id -u $(TEST_USER) >/dev/null 2>&1; then \
	  echo "Creating user $(TEST_USER) for the screen saver daemon's test"; \
	  useradd --system --create-home --shell /usr/sbin/nologin \
	    --comment "Tesserium screen saver tests" $(TEST_USER) || exit 1; \
	fi

# The test packages come first, so that the build finds the test libraries.
test: test-deps build build-sanitize web $(WEB_TOOLS) test-user windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)
	node tests/web/web_test.js --web $(WEB_BUILD)/web --native $(BUILD)/bin/tesserium

# The desktop host draws under X through XCB and its shared-memory extension, and on
# Wayland with the Wayland client library (its wayland-scanner also makes the test's
# pointer device).
WAYLAND_PACKAGES := libx11-dev libxcb1-dev libxcb-shm0-dev libwayland-dev

# The desktop's tests on several monitors and on Wayland: Xorg with its dummy video driver,
# whose second monitor xrandr switches on; headless sway with its idle daemon, grim for
# pictures of its outputs, wtype for keys.
MONITOR_TEST_PACKAGES := xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils sway swayidle grim wtype

.PHONY: wayland-deps monitor-test-deps
wayland-deps:
	@$(call require-packages,$(WAYLAND_PACKAGES))

monitor-test-deps:
	@$(call require-packages,$(MONITOR_TEST_PACKAGES))

deps: wayland-deps
test: monitor-test-deps

bench: test-deps build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# The program (its library appended), the library tool, their man pages and the desktop
# entry, under PREFIX (DESTDIR is honoured); the program also as the screen saver daemon's
# hack in PREFIX/libexec/xscreensaver, with its form in PREFIX/share/xscreensaver/config.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
