#!/usr/bin/env bash
# Sets up a Debian 12 machine for lcdtables (the Debian packages it needs),
# builds it, then
#   ./build.sh run    opens the window
#   ./build.sh test   runs every test: unit, window and command-line tests,
#                     the same under AddressSanitizer and UBSan, and two
#                     minutes of each fuzzer; then prints the benchmark figures
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libicu-dev qt6-base-dev
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation qt6-translations-l10n nasm
  libpng-dev fonts-symbola avra gputils binutils-avr gcc-avr avr-libc arduino-core-avr
  libtomlplusplus-dev libfreetype-dev xfonts-base fonts-dejavu-core bash-completion man-db dpkg-dev
  make simavr libsimavr-dev libelf-dev gpsim sdcc sdcc-ucsim python3 clang-format)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

# Each fuzzer runs FUZZ_SECONDS of a core, as many at once as there are
# cores: by default two minutes each, or less on a machine of few cores (so
# that all of them take about four minutes), and never under one minute. A
# crash input a fuzzer finds is copied into its corpus in fuzz/corpus, so
# that every later run tries it again.
fuzz() {
  local status=0 target seconds
  local dir=build/fuzz/fuzz cores
  cores=$(nproc)
  local targets=(fuzz_generators fuzz_codes_to_text fuzz_cli_input fuzz_project fuzz_import
    fuzz_font fuzz_emulate_stream fuzz_vcd fuzz_bigfont fuzz_recording)
  seconds=$((240 * cores / ${#targets[@]}))
  ((seconds <= 120)) || seconds=120
  ((seconds >= 60)) || seconds=60
  seconds=${FUZZ_SECONDS:-$seconds}
  for target in "${targets[@]}"; do
    mkdir -p "$dir/corpus-$target"
    while (($(jobs -rp | wc -l) >= cores)); do wait -n || status=1; done
    "$dir/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$dir/$target-" "$dir/corpus-$target" "fuzz/corpus/$target" \
      >"$dir/$target.log" 2>&1 &
  done
  while (($(jobs -rp | wc -l) > 0)); do wait -n || status=1; done
  for target in "${targets[@]}"; do
    echo "$target: $(grep -m1 -E 'stat::number_of_executed_units' "$dir/$target.log" || true)"
    for found in "$dir/$target"-{crash,leak,timeout,oom}-*; do
      [ -e "$found" ] || continue
      cp "$found" "fuzz/corpus/$target/"
      echo "kept $(basename "$found") in fuzz/corpus/$target"
    done
  done
  if ((status != 0)); then
    tail -n 40 "$dir"/*.log
    echo "a fuzzer found a fault; its input is in fuzz/corpus"
    return 1
  fi
}

case "${1:-}" in
  run)
    build default
    exec ./build/default/ui/lcdtables
    ;;
  test)
    build default
    ctest --preset default --parallel "$(nproc)" --output-junit "$PWD/build/default/ctest.xml"
    tools/check_skips.sh build/default/ctest.xml
    tools/package_test.sh
    build sanitize
    ctest --preset sanitize --parallel "$(nproc)" --output-junit "$PWD/build/sanitize/ctest.xml"
    tools/check_skips.sh build/sanitize/ctest.xml
    build fuzz
    fuzz
    goals=$PWD/build/default/bench-goals.txt
    : >"$goals"
    export LCDTABLES_BENCH_GOALS=$goals
    ./build/default/bench/array_bench
    ./build/default/bench/display_bench
    ./build/default/bench/build_bench
    ./build/default/bench/cli_bench
    ./build/default/bench/import_bench
    ./build/default/bench/screens_bench --benchmark_min_time=0.2 --benchmark_color=false |
      grep -E '^BM_|slot loads|firmware|goal '
    ./build/default/bench/emulate_bench | grep -E '^emulate of|goal '
    ./build/default/bench/bigfont_bench
    ./build/default/bench/routines_bench
    QT_QPA_PLATFORM=offscreen ./build/default/bench/ui_bench
    QT_QPA_PLATFORM=offscreen ./build/default/bench/recording_bench 2>/dev/null | grep -E '^a |^opening|^peak|goal '
    echo
    echo "Benchmark goals"
    awk -F'\t' '{ printf "%-84s %14s %16s  %s\n", $1, $2, $3, $4 }' "$goals"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
