# Thin wrapper over CMake: `make run`, `make test`, `make demo`, `make bench`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Rebuilds in several work trees share compiled objects when ccache is there.
ifneq ($(shell command -v ccache),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
endif

.PHONY: setup configure build run demo screenshots test bench format clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/install-desktop-entry $(BUILD_DIR)/src/app/quillmere
	@$(BUILD_DIR)/src/app/quillmere

# SITE=<folder> serves another site of the sample site's layout.
demo: build
	@bash scripts/demo $(BUILD_DIR) $(SITE)

# Renders the demo board and a sample description offscreen into the README's pictures.
screenshots: build
	@$(BUILD_DIR)/tests/boardui/board_screenshot docs/screenshots/board.png
	@$(BUILD_DIR)/tests/richtext/description_screenshot docs/screenshots/description.png

# A QML lint warning fails the tests like a failing test does.
test: build
	@cmake --build $(BUILD_DIR) --target all_qmllint
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
