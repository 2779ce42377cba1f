#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs the whole suite through CTest; any finding fails.
#
#   scripts/sanitize.sh [ctest arguments...]     e.g. -R net. to run some tests
#
# Built for speed (-O1, no debug information): symbols still name every frame.
# Leak checks are off: fontconfig and GLib make one-time allocations they never
# free. Reports inside third-party libraries are suppressed by library in
# scripts/sanitizers/, each with the reason. A compiler launcher such as ccache
# is used when CMAKE_CXX_COMPILER_LAUNCHER is set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ZAMO_SANITIZE_BUILD:-$root/build-sanitize}

# Set for the build too: gtest_discover_tests runs each test program to list it.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:suppressions=$root/scripts/sanitizers/asan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g0 $sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS_SANITIZE="$sanitizers"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
