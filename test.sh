#!/usr/bin/env bash
# Build with AddressSanitizer and UndefinedBehaviorSanitizer and run every test:
# unit, harness, screen (Xvfb) and LAN (network namespaces, root only), then
# the fuzz targets for a bounded time.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
ts_install_packages
ts_build "$TS_ROOT/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_SANITIZE=ON

# The fuzz targets, for TS_FUZZ_SECONDS in all (60 by default), before ctest
# so that its summary stays the last word.
if compgen -G "$TS_ROOT/tests/fuzz/*.cpp" >/dev/null && command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ ts_build "$TS_ROOT/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTS_FUZZ=ON -DTS_TESTS=OFF -DTS_FUZZ_ONLY=ON
  bash "$TS_ROOT/tests/fuzz/run.sh" "$TS_ROOT/build/fuzz/fuzz"
fi

cd "$TS_ROOT/build/test"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
