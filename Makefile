# Tesserium: `make run` builds and runs the show; `make test` builds and runs every test,
# then the same tests again in a second build under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the browser test of the web build. `make web` builds
# the page into build-web/web, `make serve-web` serves it on 127.0.0.1. All of them
# install missing Debian packages when run as root.

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
JOBS       ?= $(shell nproc)
RUN_ARGS   ?=
CMAKE_ARGS ?=
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8080

DEBIAN_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
                   libpng-dev clang-14 libclang-rt-14-dev clang-format-14 \
                   libsdl2-dev xvfb openbox xdotool wmctrl imagemagick xscreensaver-data xscreensaver-data-extra \
                   xscreensaver libxml2-utils

# The web build: Debian's emscripten (its emcc finds its node modules in /usr/share/nodejs)
# and, for its test, Chromium with playwright-core from npm.
WEB_DEBIAN_PACKAGES := emscripten binaryen chromium
WEB_ENV   := NODE_PATH=/usr/share/nodejs
WEB_TOOLS := tests/web/node_modules/.package-lock.json

.PHONY: all run test build build-sanitize deps test-user bench install clean web web-deps serve-web test-web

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
	@$(call require-packages,$(DEBIAN_PACKAGES))

web-deps:
	@$(call require-packages,$(WEB_DEBIAN_PACKAGES),npm)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: deps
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

test: build build-sanitize web $(WEB_TOOLS) test-user
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)
	node tests/web/web_test.js --web $(WEB_BUILD)/web --native $(BUILD)/bin/tesserium

# The desktop host draws on Wayland with the Wayland client library (its wayland-scanner
# also makes the test's pointer device).
WAYLAND_PACKAGES := libwayland-dev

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

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# The program (its library appended), the library tool, their man pages and the desktop
# entry, under PREFIX (DESTDIR is honoured); the program also as the screen saver daemon's
# hack in PREFIX/libexec/xscreensaver, with its form in PREFIX/share/xscreensaver/config.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD)
