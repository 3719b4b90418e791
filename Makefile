# Builds the Release program through CMake, in the form testing frameworks
# use:
#
#   make                              program ./velta, with the default compiler
#   make -j EXE=path CXX=compiler     program at path (relative to this folder,
#                                     or absolute), built with that compiler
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

.PHONY: all clean release FORCE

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

FORCE:

clean:
	rm -rf "$(ROOT)/build-make"
	rm -f "$(ROOT)/velta"

release:
	bash "$(ROOT)/tests/scripts/release.sh"
