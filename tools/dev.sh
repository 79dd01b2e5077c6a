#!/usr/bin/env bash
# Builds, tests and runs kelvo on Debian 12.
#   tools/dev.sh run    install what building and running need, build, put the tone files in
#                       place, start the trainer
#   tools/dev.sh test   install what is missing, build as a packager does, run every test
#                       (as root, the cases of file permissions again as an unprivileged
#                       user), then again under AddressSanitizer and
#                       UndefinedBehaviorSanitizer (built beside the first tests, at the
#                       lowest priority); build the Debian package as a packager
#                       would (from ccache) and check it with lintian; then fuzz the
#                       text readers for a minute each, side by side (tools/fuzz.sh)
#   tools/dev.sh build  build only
# Only `test` treats compiler warnings as errors (-DKELVO_WERROR=ON), as CI does: a newer
# compiler's new warning must not stop a user's build.
set -euo pipefail
cd "$(dirname "$0")/.."

RUN_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libsdl2-dev
              libsndfile1-dev libliquid-dev fonts-liberation2)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev
               xvfb xauth xdotool xclip python3 x11-utils desktop-file-utils appstream groff-base
               at-spi2-core python3-pyatspi dbus dbus-x11
               clang libclang-rt-14-dev imagemagick dpkg-dev file lintian ccache multimon-ng)
BUILD=${KELVO_BUILD_DIR:-build}
# The user the cases of file permissions run as, since root passes every permission check.
UNPRIVILEGED=65534

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# ccache speeds rebuilds where it is, and lets the package build take what the test build
# compiled with the same flags: paths under the tree are hashed relative to the build folder,
# and the build folder itself is not hashed. Depend mode hashes the headers the compiler
# names rather than running the preprocessor, which costs a cold cache little.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}

# configure DIR OPTIONS...
configure() {
    local dir=$1
    shift
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@"
}

build() {
    configure "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$BUILD"
}

# The flags a packager builds with: Release and Debian's own (hardening, fortify).
packager_flags() {
    local cpp
    cpp="$(dpkg-buildflags --get CPPFLAGS)"
    PACKAGER_FLAGS=(-DCMAKE_BUILD_TYPE=Release
        -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cpp"
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cpp"
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
}

# The tests run on the trainer as the package holds it: built as a packager builds it, so
# that the package build after them compiles nothing again (ccache gives it what this one
# compiled).
test_build() {
    packager_flags
    configure "$BUILD" "${PACKAGER_FLAGS[@]}" -DBUILD_TESTING=ON -DKELVO_WERROR=ON
    cmake --build "$BUILD"
}

# The whole suite again in a second build with the sanitizers; leaks fail it too.
sanitized_build() {
    # Line tables are all a sanitizer's report needs, and compile much faster than full
    # debug information.
    configure "$BUILD-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DCMAKE_C_FLAGS_DEBUG=-g1 -DKELVO_SANITIZE=ON -DKELVO_BENCH=OFF -DKELVO_WERROR=ON
    # No other build shares its flags: a cache would only cost it time.
    CCACHE_DISABLE=1 cmake --build "$BUILD-sanitize"
}
sanitized_tests() {
    ctest --test-dir "$BUILD-sanitize" --output-on-failure -j2 -LE e2e
}

# As root, the cases that need permission bits to stop the program skip; the test programs
# that hold them (label "unprivileged") run again as an unprivileged user, who owns their
# scratch home and temporary folder for the run. Only a skip for want of mounting (root's
# run has those) may remain.
unprivileged_tests() {
    [ "$(id -u)" -eq 0 ] || return 0
    local as=(setpriv --reuid=$UNPRIVILEGED --regid=$UNPRIVILEGED --clear-groups)
    if ! "${as[@]}" test -r "$BUILD/CTestTestfile.cmake"; then
        echo "user $UNPRIVILEGED cannot read $BUILD: put the tree where others may read it" >&2
        return 1
    fi
    local scratch status=0
    scratch=$(mktemp -d)
    mkdir -p "$BUILD/Testing/Temporary"
    # The scratch homes of the test folders, which that user could not make there.
    local owned=("$scratch" "$BUILD/Testing") made=() folder
    for folder in "$BUILD"/tests/*/; do
        [ -e "$folder/home" ] || made+=("$folder/home")
        mkdir -p "$folder/home"
        owned+=("$folder/home")
    done
    chown -R $UNPRIVILEGED:$UNPRIVILEGED "${owned[@]}"
    echo "Running the tests labelled unprivileged as user $UNPRIVILEGED"
    "${as[@]}" env HOME="$scratch" TMPDIR="$scratch" \
        ctest --test-dir "$BUILD" -L unprivileged --verbose >"$scratch/log" 2>&1 || status=$?
    chown -R "$(id -u):$(id -g)" "${owned[@]}"
    rm -rf "${made[@]}"
    cat "$scratch/log"
    local skipped
    skipped=$(grep -E '\[  SKIPPED \]|SKIP   :' "$scratch/log" | grep -v 'mounting needs root' || true)
    rm -rf "$scratch"
    if [ -n "$skipped" ]; then
        echo "These skipped as user $UNPRIVILEGED too:" >&2
        echo "$skipped" >&2
        return 1
    fi
    return "$status"
}

# Tests run as root hand some cases to the unprivileged user, who must reach the tree. A
# clone in root's home: the folders above it are opened for passing through (not for
# listing) while the tests run, and closed again when they end.
OPENED=()
open_tree_for_others() {
    [ "$(id -u)" -eq 0 ] || return 0
    local folder=$PWD
    while [ "$folder" != / ]; do
        if [ "$((0$(stat -c %a "$folder") & 1))" -eq 0 ]; then
            chmod o+x "$folder"
            OPENED+=("$folder")
        fi
        folder=$(dirname "$folder")
    done
    trap close_tree EXIT
}
close_tree() {
    [ ${#OPENED[@]} -eq 0 ] || chmod o-x "${OPENED[@]}"
}

# The trainer as a packager builds it: Release with Debian's flags and without the tests;
# then its package, checked by lintian and by the checks of an installed tree.
package_checks() {
    local dir="$BUILD-deb"
    packager_flags
    configure "$dir" "${PACKAGER_FLAGS[@]}" -DBUILD_TESTING=OFF -DKELVO_WERROR=ON
    cmake --build "$dir"
    rm -f "$dir"/kelvo_*.deb
    (cd "$dir" && cpack -G DEB)
    local deb
    deb=$(echo "$dir"/kelvo_*.deb)
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"
    lintian --fail-on error "$deb"
    local root
    root=$(mktemp -d)
    dpkg-deb -x "$deb" "$root"
    local status=0
    tests/dist/install_check.sh "$root" || status=$?
    rm -rf "$root"
    return "$status"
}

put_tones_in_place() {
    local folder="${XDG_DATA_HOME:-$HOME/.local/share}/kelvo"
    mkdir -p "$folder"
    cp "$BUILD"/tones/ringin{1,2,4,8}.wav "$folder"/
}

# Prints how long a step took, for the CI log.
timed() {
    local start=$SECONDS status=0
    "$@" || status=$?
    echo "== $1 took $((SECONDS - start)) s"
    return "$status"
}

case "${1:-}" in
run)
    install_missing "${RUN_PACKAGES[@]}"
    # Off, not left out: a tree built by `test` before has it on in its cache.
    build -DBUILD_TESTING=OFF -DKELVO_WERROR=OFF
    put_tones_in_place
    exec "$BUILD"/trainer/kelvo
    ;;
test)
    install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    open_tree_for_others
    timed test_build
    # The sanitizer build compiles beside the tests, at the lowest priority: the end-to-end
    # tests wait on what they observe and pass on a loaded machine, and for most of their
    # time the processors would idle while the trainer sounds in real time.
    sanitize_log=$(mktemp)
    (renice -n 19 -p "$BASHPID" >/dev/null && timed sanitized_build) >"$sanitize_log" 2>&1 &
    sanitize_pid=$!
    timed ctest --test-dir "$BUILD" --output-on-failure -j2 || { kill "$sanitize_pid"; exit 1; }
    timed unprivileged_tests || { kill "$sanitize_pid"; exit 1; }
    status=0
    wait "$sanitize_pid" || status=$?
    cat "$sanitize_log"
    rm -f "$sanitize_log"
    [ "$status" -eq 0 ] || exit "$status"
    timed sanitized_tests
    timed package_checks
    timed tools/fuzz.sh 60
    ;;
build)
    build -DKELVO_WERROR=OFF
    ;;
*)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
