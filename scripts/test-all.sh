#!/usr/bin/env bash
# Installs the packages, then builds and runs the whole test suite twice: a normal build, and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; then, with clang (whose libFuzzer they need), builds and
# runs the fuzz targets under the same sanitizers. Both builds go through ccache, whose
# cache lies outside the clone ($CCACHE_DIR, else ~/.cache/ccache), so that a second run rebuilds little.
# The sanitizer build leaves out what it does not run (the benchmarks), and runs each test program as four
# shards of its tests: there a process start and its leak check cost more than most tests (the normal build
# keeps one process a test). Nothing reads debug information in the normal build, so it has none; the
# sanitizer builds keep line tables (-g1) for the file and line of each frame of a sanitizer report. The
# sanitizer build compiles the program's code at -O1 (the test files stay at -O0, tests/CMakeLists.txt):
# under the sanitizers unoptimised code ran the tests three times slower (the window, workstation and tool
# tests, one core: 443 s at -O0, 139 s at -O1), more than the optimisation costs to compile. After
# the normal build its Debian package is made, looked into and checked by lintian. The normal build compiles
# the program's own files in the batches of 16 of the run command's build (scripts/run-workstation.sh), so it
# is that build too (spirotool's commands and the benchmarks are batched the same way): a file-local name
# that clashes with another file's in a batch fails here (see spiro_own_compilation in cmake/Sources.cmake).
# The sanitizer and fuzz builds batch them the same way: on a machine with two cores, compiling each file on
# its own doubled the time of the whole run. A developer's
# build (SPIRO_UNITY_BATCH unset) still compiles each file alone, so a file that misses an include it uses
# shows there: the plain build here is that build, with every program linked but no tests. Every build
# compiles the test files in batches of 16 (see SPIRO_TEST_UNITY_BATCH in tests/CMakeLists.txt), with
# Ninja where it is installed. Started as root (as CI starts it), it hands over to scripts/test-as-user.sh,
# which installs the packages as root and runs this script again as an ordinary account, whom file modes bind.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then
  exec bash scripts/test-as-user.sh
fi
bash scripts/install-deps.sh test

# The four builds take about 5 GB of the clone's disk (the sanitizer build 3.2 GB: each sanitized test
# program is about 100 MB), and ccache up to its own limit beside it. On a fuller disk the run would stop deep
# in a link with "No space left on device"; it stops here instead, saying so.
needed_kb=$((5 * 1024 * 1024))
free_kb="$(df -Pk . | awk 'NR == 2 { print $4 }')"
if [ "$free_kb" -lt "$needed_kb" ]; then
  echo "scripts/test-all.sh: $((free_kb / 1024)) MB free on the disk of $PWD; the builds need about 5 GB." >&2
  exit 1
fi

jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime folder; one made here is removed when the run ends, however it ends.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
fi
export XDG_RUNTIME_DIR
chmod 0700 "$XDG_RUNTIME_DIR"

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # Depend mode: a compilation the cache lacks is not preprocessed a second time just to be looked up.
  export CCACHE_DEPEND=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Ninja starts a test program's compilations while the libraries it links are still being built (Make waits
# for them). A build folder made earlier by another generator keeps its own.
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

run_suite() {
  local dir="$1"; shift
  local started=$SECONDS
  local this_generator=("${generator[@]}")
  [ -f "$dir/CMakeCache.txt" ] && this_generator=()
  cmake -S . -B "$dir" "${this_generator[@]}" "${launcher[@]}" "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  echo "== $dir: built and tested in $((SECONDS - started)) s"
}

run_suite build -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DSPIRO_BUILD_TESTS=ON \
  -DSPIRO_BUILD_BENCH=ON -DSPIRO_TEST_UNITY_BATCH=16 -DSPIRO_UNITY_BATCH=16

# The Debian package of the normal build: made, and its contents checked (the package is not installed).
started=$SECONDS
(cd build && cpack -G DEB >cpack.log 2>&1) || { cat build/cpack.log; exit 1; }
deb="$(ls build/spirometer_*.deb)"
contents="$(dpkg-deb --contents "$deb")"
for file in ./usr/bin/spirometer ./usr/bin/spirotool ./usr/share/spirometer/candles.loc \
    ./usr/lib/udev/rules.d/70-spirometer.rules ./usr/share/man/man1/spirometer.1.gz \
    ./usr/lib/spirometer/libspiro_about.so ./usr/lib/spirometer/libspiro_matrix.so \
    ./usr/lib/spirometer/libspiro_expression.so \
    ./usr/share/doc/spirometer/changelog.Debian.gz \
    ./usr/share/doc/spirometer/copyright; do
  grep -q " $file\$" <<<"$contents" || { echo "$deb lacks $file" >&2; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -q "libqt6widgets6" || { echo "$deb: no library dependencies" >&2; exit 1; }
# Debian's own checker: no error and no warning (informational notes are allowed).
lintian --fail-on error,warning "$deb" || { echo "$deb: lintian found errors or warnings" >&2; exit 1; }
echo "== $deb: made and checked in $((SECONDS - started)) s"

# A developer's build, as the README's plain `cmake --build` makes it: each file of the program compiled on
# its own (SPIRO_UNITY_BATCH unset), the libraries and every program linked (the workstation, spirotool, the
# benchmarks and their baselines). Its own faults are a missing include, which batches hide, and a file in a
# library linked before the one that uses it, which links in one configuration and not in the other. Nothing
# here runs, so it is compiled without optimisation or debug information (the cheapest sound compilation)
# and without the tests, which the other builds compile and run.
started=$SECONDS
plain_generator=("${generator[@]}")
[ -f build-plain/CMakeCache.txt ] && plain_generator=()
cmake -S . -B build-plain "${plain_generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DSPIRO_BUILD_TESTS=OFF -DSPIRO_BUILD_BENCH=ON
cmake --build build-plain -j"$jobs"
echo "== build-plain: built in $((SECONDS - started)) s"

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" -DSPIRO_SANITIZE=ON \
  -DSPIRO_BUILD_TESTS=ON -DSPIRO_BUILD_BENCH=OFF -DSPIRO_TEST_SHARDS=4 -DSPIRO_TEST_UNITY_BATCH=16 \
  -DSPIRO_UNITY_BATCH=16

# The fuzz targets need clang's libFuzzer. Only they are built with clang: clang 14 crashes on some of the
# test programs, which the g++ passes above already build and run.
if command -v clang++ >/dev/null; then
  started=$SECONDS
  fuzz_generator=("${generator[@]}")
  [ -f build-fuzz/CMakeCache.txt ] && fuzz_generator=()
  cmake -S . -B build-fuzz "${fuzz_generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DSPIRO_SANITIZE=ON -DSPIRO_FUZZ=ON -DSPIRO_BUILD_BENCH=OFF -DSPIRO_UNITY_BATCH=16 \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
  fuzz_targets=(fuzz_seeds)
  for source in tests/fuzz/fuzz_*.cpp; do fuzz_targets+=("$(basename "$source" .cpp)"); done
  cmake --build build-fuzz -j"$jobs" --target "${fuzz_targets[@]}"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -R "^fuzz_"
  # The fuzz targets' run counts, as libFuzzer reported them.
  grep -hE "^[0-9]+/[0-9]+ Testing: fuzz_|stat::number_of_executed_units" build-fuzz/Testing/Temporary/LastTest.log \
    2>/dev/null || true
  echo "== build-fuzz: built and fuzzed in $((SECONDS - started)) s"
fi
