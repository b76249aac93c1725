#!/bin/sh
# Builds the Debian package (unless one is named), checks it with lintian, installs it into an
# empty root with dpkg and runs the installed program there.
#   sh scripts/test-package.sh [PACKAGE.deb]
set -eu
cd "$(dirname "$0")/.."

fail() {
    echo "test-package: FAIL: $*" >&2
    exit 1
}

if [ $# -ge 1 ]; then
    deb=$1
else
    cmake --workflow --preset package
    deb=$(ls build/package/osmira_*.deb)
fi
[ -f "$deb" ] || fail "no package $deb"
version=$(dpkg-deb -f "$deb" Version)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== lintian"
lintian "$deb" >"$work/lintian" 2>&1 || true
cat "$work/lintian"
if grep -q '^E:' "$work/lintian"; then
    fail "lintian reports errors"
fi

echo "== install into an empty root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The root holds nothing else, so its dependencies are the host's: only they are forced.
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg" 2>&1 || {
    cat "$work/dpkg"
    fail "dpkg could not install the package"
}
dpkg --root="$root" -s osmira | grep -q '^Status: install ok installed' ||
    fail "the package is not installed in the root"

for f in usr/bin/osmira usr/lib/*/osmira/libosmira_audio.so usr/lib/*/osmira/libosmira_video.so \
    usr/lib/*/osmira/libosmira_network.so usr/share/osmira/content/config.xml \
    usr/share/applications/org.osmira.Osmira.desktop \
    usr/share/metainfo/org.osmira.Osmira.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.osmira.Osmira.svg \
    usr/share/icons/hicolor/48x48/apps/org.osmira.Osmira.png \
    usr/share/man/man1/osmira.1.gz usr/share/doc/osmira/copyright; do
    # shellcheck disable=SC2086
    [ -f "$root"/$f ] || fail "missing /$f"
done

echo "== desktop entry and AppStream metadata"
desktop-file-validate "$root/usr/share/applications/org.osmira.Osmira.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.osmira.Osmira.metainfo.xml" ||
    fail "appstreamcli validate"
zcat "$root/usr/share/man/man1/osmira.1.gz" | grep -q 'view\\-image' ||
    fail "the manual page does not describe the options"

echo "== the installed program"
osmira=$root/usr/bin/osmira
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$osmira" --version) ||
    fail "--version"
[ "$out" = "osmira $version" ] || fail "--version printed '$out', the package is $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$osmira" --help >"$work/help" ||
    fail "--help"
grep -q '^Usage: osmira' "$work/help" || fail "--help printed no usage"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$osmira" 2>"$work/nodisplay" || status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$work/nodisplay")" = 1 ] ||
    fail "without a display: status $status, $(cat "$work/nodisplay")"

image=A2031
content=$root/usr/share/osmira/content
[ -f "$content/data/$image.xml" ] || fail "the sample pack has no image $image"
# The pack is found beside the program when no folder is named.
for arguments in "--content $content --view-image $image" "--view-image $image"; do
    status=0
    rm -f "$work"/ld.*
    # The image view loads the audio module: the dynamic linker's log shows where from.
    # shellcheck disable=SC2086
    env -u OSMIRA_CONTENT -u QT_PLUGIN_PATH QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" \
        LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" \
        timeout 60 "$osmira" $arguments --exit-after-first-frame >"$work/out" 2>"$work/err" ||
        status=$?
    [ "$status" = 0 ] && grep -q '^first-frame$' "$work/out" || {
        cat "$work/err"
        fail "osmira $arguments: status $status"
    }
    cat "$work"/ld.* | grep -Eq "file=$root/usr/(bin/\.\./)?lib/[^/]*/osmira/libosmira_audio\.so " ||
        fail "osmira $arguments did not load the installed audio module"
    if grep -q 'audio module cannot be loaded' "$work/err"; then
        cat "$work/err"
        fail "osmira $arguments: no audio module"
    fi
done
status=0
timeout 60 env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" "$osmira" --content "$content" \
    --view-image NO_SUCH_IMAGE --exit-after-first-frame >/dev/null 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q 'the image could not be shown' "$work/err" ||
    fail "a missing image was not reported (status $status)"
echo "test-package: OK: $deb ($(du -k "$deb" | cut -f1) kB)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
