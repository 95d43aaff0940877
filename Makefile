# Thin front end over CMake: `make demo`, `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test demo clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The shipped example: the bulletins, the work files and the preview go to examples/demo/out.
demo: build
	mkdir -p examples/demo/out
	cd examples/demo/out && $(CURDIR)/$(BUILD)/zelvorin ../demo.cfg

clean:
	rm -rf $(BUILD)
