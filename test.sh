#!/usr/bin/env bash
# Builds everything and runs every test: unit tests on a fake platform, Qt-backend
# tests on the offscreen platform, end-to-end tests of the built program in a real
# X window (a virtual display started here), and short fuzz runs of the loader and
# of the ranking service's requests.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh all

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRELO_BUILD_TESTS=ON -DMIRELO_BUILD_BENCH=ON -DMIRELO_BUILD_SERVER=ON >/dev/null
cmake --build build -j"$(nproc)" --target all mirelo_tests mirelo_benchmarks

source scripts/xvfb.sh
start_virtual_display
ctest --test-dir build --output-on-failure -j"$(nproc)"

fuzz/run.sh "${MIRELO_FUZZ_SECONDS:-30}"
