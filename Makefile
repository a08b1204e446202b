# Thin wrapper over CMake: `make run`, `make test`, `make demo`, `make bench`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Rebuilds in several work trees share compiled objects when ccache is there.
ifneq ($(shell command -v ccache),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
endif

.PHONY: setup configure build run demo screenshots test sanitize bench format clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# As root (a container) the editor's web engine cannot sandbox itself and would stop the app.
run: build
	@bash scripts/install-desktop-entry $(BUILD_DIR)/src/app/quillmere
	@if [ "$$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi; $(BUILD_DIR)/src/app/quillmere

# SITE=<folder> serves another site of the sample site's layout.
demo: build
	@bash scripts/demo $(BUILD_DIR) $(SITE)

# Renders the demo board, a sample description and a detail panel offscreen into the README's pictures.
screenshots: build
	@$(BUILD_DIR)/tests/boardui/board_screenshot docs/screenshots/board.png
	@$(BUILD_DIR)/tests/richtext/description_screenshot docs/screenshots/description.png
	@$(BUILD_DIR)/tests/issuedetail/detail_screenshot docs/screenshots/detail.png

# A QML lint warning fails the tests like a failing test does. The suite runs twice: as the
# machine is set up, then as a German user west of UTC, where a date read in the wrong zone is a
# day off and numbers are written "1,5".
WESTERN_USER = TZ=America/Los_Angeles LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de_DE:de
test: build
	@cmake --build $(BUILD_DIR) --target all_qmllint
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@echo "Again as a German user west of UTC ($(WESTERN_USER))"
	@cd $(BUILD_DIR) && env $(WESTERN_USER) ctest --output-on-failure -j $(JOBS) --timeout 600

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its
# own; the leaks of Qt and the system that are theirs, not ours, are listed in the suppressions,
# and leak-check forgives the web engine's and GLib's own (they carry no names to list, or
# their allocator is ours to call too).
# The web engine's Chromium frees some objects with a size other than they were made with,
# which cannot be told apart by library, so that one check is off. Allocations are traced with
# the slow, exact unwinder: Qt is built without frame pointers, and the suppressions name
# functions inside it. It runs several times slower than the plain build: every time-out and every
# wait of the tests grows with QUILLMERE_TEST_SLOWNESS. Not part of `make test`.
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
sanitize: setup
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" \
		-DQUILLMERE_TEST_LAUNCHER=$(CURDIR)/tests/sanitizers/leak-check -DQUILLMERE_TEST_SLOWNESS=6 \
		$(filter-out -DCMAKE_BUILD_TYPE=%,$(CMAKE_FLAGS)) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:new_delete_type_mismatch=0:fast_unwind_on_malloc=0 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp \
		ctest --output-on-failure -j $(JOBS)

# The board bench runs on a generated site of 5,000 issues, made once into the build folder;
# BENCH_SITE=<folder> names another.
BENCH_SITE ?= $(BUILD_DIR)/bench/site-5000
bench: build
	@[ -f $(BENCH_SITE)/site.json ] || python3 bench/tools/gen-site.py --board-issues 5000 --out $(BENCH_SITE) >/dev/null
	@if [ "$$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi; \
	for b in $(BUILD_DIR)/bench/bench_*; do \
		[ -x "$$b" ] || continue; \
		case "$$b" in \
			*/bench_boardview) "$$b" $(BENCH_SITE) ;; \
			*/bench_boardcosts) "$$b" $(BENCH_SITE) ;; \
			*/bench_videoviewer) "$$b" bench/issuedetail/moving-ball-720p.webm ;; \
			*) "$$b" ;; \
		esac; \
	done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
