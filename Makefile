# Builds the Release program through CMake, in the form testing frameworks
# use:
#
#   make                              program ./velta, with the default compiler
#   make -j EXE=path CXX=compiler     program at path (relative to this folder,
#                                     or absolute), built with that compiler
#   make profile-build [EXE=...] [CXX=...]
#                                     the same program built twice: once
#                                     instrumented, trained by "velta bench"
#                                     and bench_perft, then from that profile
#   make wasm                         the WebAssembly program for the web page:
#                                     web/engine/velta.js and web/engine/velta.wasm,
#                                     built with Emscripten (emcmake, em++)
#   make clean                        removes what this Makefile built
#   make release                      the release files in dist/ (static programs
#                                     for four Linux processors, the Windows
#                                     program, the .deb, SHA256SUMS; see
#                                     tests/scripts/release.sh)
#
# Only the engine is built (no tests, so GoogleTest is not needed). Each
# compiler gets its own build folder under build-make/, so switching
# compilers never mixes two CMake caches. The program is the portable one
# (any x86-64 processor; see README.md, "Building the programs").

ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))

EXE ?= velta
# An absolute EXE stays as it is; a relative one is taken from this folder.
TARGET := $(if $(filter /%,$(EXE)),$(EXE),$(ROOT)/$(EXE))

# make's own default CXX is g++; a CXX given on the command line or in the
# environment is passed to CMake as it is.
COMPILER := $(shell command -v $(CXX) 2>/dev/null)
BUILD_DIR := $(ROOT)/build-make/$(subst /,_,$(subst +,x,$(CXX)))

.PHONY: all clean profile-build release wasm FORCE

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

# The profile-guided program. Without a CXX of its own it is built with
# clang++ where that is installed (its profile-guided program was faster than
# g++'s on the development machine; see README.md), else with g++. Both
# builds use one folder, so that the profile's file names (derived from the
# object files' paths) match; the second configure changes the flags and so
# rebuilds everything. The training runs in an empty folder (no Velta.ini, no
# book). PGO_RUN is put before the instrumented programs, for an emulator
# when CMAKE_FLAGS names a cross toolchain (for example
# PGO_RUN="qemu-arm -L /usr/arm-linux-gnueabihf").
PGO_CXX := $(if $(filter default,$(origin CXX)),$(or $(shell command -v clang++ 2>/dev/null),$(CXX)),$(CXX))
PGO_COMPILER := $(shell command -v $(PGO_CXX) 2>/dev/null)
PGO_DIR := $(ROOT)/build-make/$(subst +,x,$(notdir $(PGO_CXX)))-pgo
PGO_DATA := $(PGO_DIR)/pgo-data
PGO_RUN ?=
PROFDATA := $(or $(shell command -v $(dir $(PGO_COMPILER))llvm-profdata 2>/dev/null),$(shell command -v llvm-profdata 2>/dev/null))

profile-build:
	@if [ -z "$(PGO_COMPILER)" ]; then echo "make: compiler '$(PGO_CXX)' not found" >&2; exit 1; fi
	rm -rf "$(PGO_DATA)"
	cmake -S "$(ROOT)" -B "$(PGO_DIR)" -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) \
	  -DCMAKE_CXX_COMPILER="$(PGO_COMPILER)" -DVELTA_TESTS=OFF -DVELTA_PGO=GENERATE \
	  -DVELTA_PGO_DIR="$(PGO_DATA)"
	+cmake --build "$(PGO_DIR)" --target velta bench_perft
	mkdir -p "$(PGO_DATA)/run"
	cd "$(PGO_DATA)/run" && $(PGO_RUN) "$(PGO_DIR)/velta" bench >/dev/null
	cd "$(PGO_DATA)/run" && $(PGO_RUN) "$(PGO_DIR)/bench/bench_perft" >/dev/null
	@if "$(PGO_COMPILER)" --version | grep -qi clang; then \
	  if [ -z "$(PROFDATA)" ]; then echo "make: llvm-profdata not found" >&2; exit 1; fi; \
	  echo "$(PROFDATA) merge"; \
	  "$(PROFDATA)" merge -o "$(PGO_DATA)/velta.profdata" "$(PGO_DATA)"/*.profraw; \
	fi
	cmake -S "$(ROOT)" -B "$(PGO_DIR)" -DVELTA_PGO=USE
	+cmake --build "$(PGO_DIR)" --target velta
	@mkdir -p "$(dir $(TARGET))"
	cp "$(PGO_DIR)/velta" "$(TARGET)"
	@echo "built $(TARGET) with $(PGO_COMPILER), profile-guided"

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

release:
	bash "$(ROOT)/tests/scripts/release.sh"
