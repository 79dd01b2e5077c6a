#!/usr/bin/env bash
# Builds, tests and runs kelvo on Debian 12.
#   tools/dev.sh run    install what is missing, build, put the tone files in place, start the trainer
#   tools/dev.sh test   install what is missing, build, run every test, then again under
#                       AddressSanitizer and UndefinedBehaviorSanitizer, then fuzz the text
#                       readers for a minute each (tools/fuzz.sh)
#   tools/dev.sh build  build only
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libsdl2-dev libsndfile1-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation2 xvfb xauth xdotool x11-utils desktop-file-utils
          clang libclang-rt-14-dev imagemagick)
BUILD=${KELVO_BUILD_DIR:-build}

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

build() {
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$BUILD"
}

# The whole suite again in a second build with the sanitizers; leaks fail it too.
sanitized_tests() {
    local dir="$BUILD-sanitize"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_BENCH=OFF
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure -j2 -LE e2e
}

put_tones_in_place() {
    local folder="${XDG_DATA_HOME:-$HOME/.local/share}/kelvo"
    mkdir -p "$folder"
    cp "$BUILD"/tones/ringin{1,2,4,8}.wav "$folder"/
}

case "${1:-}" in
run)
    install_missing
    build
    put_tones_in_place
    exec "$BUILD"/trainer/kelvo
    ;;
test)
    install_missing
    build
    ctest --test-dir "$BUILD" --output-on-failure -j2
    sanitized_tests
    tools/fuzz.sh 60
    ;;
build)
    build
    ;;
*)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
