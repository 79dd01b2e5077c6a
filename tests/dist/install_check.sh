#!/usr/bin/env bash
# Checks an installed tree, from cmake --install into a DESTDIR or unpacked from the
# Debian package: exactly the expected files under usr/, their modes, and the desktop
# entry, metainfo and man page validated.
#   install_check.sh ROOT
#   install_check.sh --install BUILD SCRATCH_PARENT   (installs BUILD into a fresh DESTDIR)
# Exits 77 (skipped) when a validator is missing.
set -uo pipefail

readonly SKIPPED=77
readonly APP_ID=io.github.kelvo.Kelvo

if [[ ${1:-} == --install && $# -eq 3 ]]; then
    mkdir -p "$3"
    root=$(mktemp -d "$3/install.XXXXXX")
    trap 'rm -rf "$root"' EXIT
    DESTDIR=$root cmake --install "$2" --prefix /usr >"$root.log" 2>&1 ||
        { cat "$root.log"; rm -f "$root.log"; echo "FAILED: cmake --install"; exit 1; }
    rm -f "$root.log"
elif [[ $# -eq 1 && -d $1 ]]; then
    root=$1
else
    echo "usage: $0 ROOT | --install BUILD SCRATCH_PARENT" >&2
    exit 2
fi

for tool in desktop-file-validate appstreamcli groff; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit $SKIPPED; }
done

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Every file with its mode; nothing else may be there (setup stays out).
expected="\
755 usr/bin/kelvo
644 usr/share/applications/$APP_ID.desktop
644 usr/share/doc/kelvo/changelog.gz
644 usr/share/doc/kelvo/copyright
644 usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
644 usr/share/kelvo/ringin1.wav
644 usr/share/kelvo/ringin2.wav
644 usr/share/kelvo/ringin4.wav
644 usr/share/kelvo/ringin8.wav
644 usr/share/man/man1/kelvo.1.gz
644 usr/share/metainfo/$APP_ID.metainfo.xml"
actual=$(cd "$root" && find . -type f -printf '%m %P\n' | sort -k2)
[[ $actual == "$expected" ]] ||
    fail "the installed files differ from the expected ones:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
others=$(cd "$root" && find . -mindepth 1 ! -type f ! \( -type d -perm 755 \) -printf '%m %y %P\n')
[[ -z $others ]] || fail "not plain folders (755) or files: $others"

share=$root/usr/share
[[ -x $root/usr/bin/kelvo ]] && file -b "$root/usr/bin/kelvo" | grep -q ELF ||
    fail "usr/bin/kelvo is not a program"
for n in 1 2 4 8; do
    [[ $(head -c 4 "$share/kelvo/ringin$n.wav" 2>/dev/null) == RIFF ]] ||
        fail "ringin$n.wav is not a wave file"
done

entry=$share/applications/$APP_ID.desktop
desktop-file-validate "$entry" | grep -v ': hint: ' && fail "$entry is not valid"
grep -qx "Exec=kelvo" "$entry" || fail "the desktop entry does not start kelvo"
grep -qx "Icon=$APP_ID" "$entry" || fail "the desktop entry names another icon"
grep -Eq '^Categories=(.*;)?Education;' "$entry" && grep -Eq '^Categories=(.*;)?HamRadio;' "$entry" ||
    fail "the desktop entry is not under Education and HamRadio"

metainfo=$share/metainfo/$APP_ID.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "$metainfo is not valid"
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "the metainfo's id is not $APP_ID"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
grep -q '<release version="2.0.0.0"' "$metainfo" || fail "the metainfo has no release 2.0.0.0"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"

warnings=$(zcat "$share/man/man1/kelvo.1.gz" | groff -man -ww -z 2>&1)
[[ -z $warnings ]] || fail "the man page has faults: $warnings"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS"; do
    zcat "$share/man/man1/kelvo.1.gz" | grep -qx "\.SH \"\?$section\"\?" ||
        fail "the man page has no $section"
done

((failures == 0)) || exit 1
echo "passed"
