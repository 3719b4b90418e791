# Builds the Release program through CMake, in the form testing frameworks
# use:
#
#   make                              program ./velta, with the default compiler
#   make -j EXE=path CXX=compiler     program at path (relative to this folder,
#                                     or absolute), built with that compiler
#   make wasm                         the WebAssembly program for the web page:
#                                     web/engine/velta.js and web/engine/velta.wasm,
#                                     built with Emscripten (emcmake, em++)
#   make clean                        removes what this Makefile built
#
# Only the engine is built (no tests, so GoogleTest is not needed). Each
# compiler gets its own build folder under build-make/, so switching
# compilers never mixes two CMake caches. The program is the portable one
# (any x86-64 processor; see README.md, "Building the three programs").

ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))

EXE ?= velta
# An absolute EXE stays as it is; a relative one is taken from this folder.
TARGET := $(if $(filter /%,$(EXE)),$(EXE),$(ROOT)/$(EXE))

# make's own default CXX is g++; a CXX given on the command line or in the
# environment is passed to CMake as it is.
COMPILER := $(shell command -v $(CXX) 2>/dev/null)
BUILD_DIR := $(ROOT)/build-make/$(subst /,_,$(subst +,x,$(CXX)))

.PHONY: all clean wasm FORCE

all: $(TARGET)

# The recipe always runs (FORCE): CMake decides what is out of date. The "+"
# lets the CMake build join this make's job server, so "make -j" is obeyed.
$(TARGET): FORCE
	@if [ -z "$(COMPILER)" ]; then echo "make: compiler '$(CXX)' not found" >&2; exit 1; fi
	cmake -S "$(ROOT)" -B "$(BUILD_DIR)" -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_COMPILER="$(COMPILER)" -DVELTA_TESTS=OFF
	+cmake --build "$(BUILD_DIR)" --target velta
	@mkdir -p "$(dir $(TARGET))"
	cp "$(BUILD_DIR)/velta" "$(TARGET)"
	@echo "built $(TARGET) with $(COMPILER)"

# Emscripten's optimiser runs under node and needs the acorn parser, which
# Debian installs in /usr/share/nodejs.
WASM_DIR := $(ROOT)/build-make/wasm
wasm:
	@command -v emcmake >/dev/null 2>&1 || { echo "make: emcmake not found (install emscripten)" >&2; exit 1; }
	NODE_PATH="$${NODE_PATH:+$$NODE_PATH:}/usr/share/nodejs" emcmake cmake -S "$(ROOT)" -B "$(WASM_DIR)" \
	  -DCMAKE_BUILD_TYPE=Release -DVELTA_TESTS=OFF
	+NODE_PATH="$${NODE_PATH:+$$NODE_PATH:}/usr/share/nodejs" cmake --build "$(WASM_DIR)" --target velta
	@mkdir -p "$(ROOT)/web/engine"
	cp "$(WASM_DIR)/velta.js" "$(WASM_DIR)/velta.wasm" "$(ROOT)/web/engine/"
	@echo "built $(ROOT)/web/engine/velta.js and velta.wasm"

FORCE:

clean:
	rm -rf "$(ROOT)/build-make"
	rm -f "$(ROOT)/velta" "$(ROOT)/web/engine/velta.js" "$(ROOT)/web/engine/velta.wasm"
