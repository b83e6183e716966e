#!/usr/bin/env bash
# Conversion Kemto build driver.
#   ./kemto.sh run    install what is missing, build, start the program
#   ./kemto.sh test   install what is missing, check the layout of the code,
#                     build, run every test headless (the full suite, the
#                     whole suite again in a sanitizer build, windows
#                     included, and the fuzz targets for 60 seconds each)
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
jobs=${KEMTO_JOBS:-$(nproc)}

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev libgmp-dev libboost-math-dev python3)
test_packages=(clang libclang-rt-14-dev clang-format python3-dbfread python3-dbf units
  python3-sympy python3-mpmath python3-uncertainties poppler-utils)

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages (run as root to install): ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Every C++ file must be laid out as .clang-format says; a file that is not
# fails the test run and is named.
check_format() {
  local files=()
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
  else
    mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print)
  fi
  clang-format --dry-run --Werror "${files[@]}"
}

build_main() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$jobs"
}

case "${1:-}" in
  run)
    install_missing "${build_packages[@]}"
    build_main
    exec build/bin/kemto
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    export QT_QPA_PLATFORM=offscreen
    check_format
    build_main
    (cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

    # Every layer again under AddressSanitizer and UBSan, the windows too
    # (offscreen).
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DKEMTO_ENGINES_ONLY=OFF -DKEMTO_SANITIZE=ON -DKEMTO_BENCH=OFF
    cmake --build build-asan -j "$jobs"
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$jobs" --timeout 900)

    # Fuzz targets: 60 seconds each from the seed corpus; any crash,
    # hang or sanitizer report fails the run.
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DKEMTO_FUZZ=ON
    cmake --build build-fuzz -j "$jobs"
    for f in build-fuzz/bin/fuzz_*; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      corpus=$(mktemp -d)
      for seeds in "$top"/tests/*/fuzz/corpus/"${name#fuzz_}" "$top"/tests/*/*/fuzz/corpus/"${name#fuzz_}"; do
        if [ -d "$seeds" ]; then cp -r "$seeds/." "$corpus/"; fi
      done
      echo "== $name"
      "$f" -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$top/build-fuzz/$name-" "$corpus" 2>&1 | tail -n 15
      [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "$name failed"; exit 1; }
    done
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
