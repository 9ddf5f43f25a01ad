#!/usr/bin/env bash
# The Debian package as a user and a packager meet it: CPack makes it in the build folder;
# lintian finds no error and no warning; its desktop entry and AppStream metainfo validate;
# apt could install it here; installed into a scratch root it holds what a desktop needs, the
# installed program opens its window under Xvfb and openbox and a click adds a ball; removed,
# it leaves nothing behind.
# usage: package_test.sh BUILD_DIR PROBE
set -euo pipefail
build=$(cd "$1" && pwd)
E2E_PROBE=$2
source "$(dirname "$0")/e2e/lib.sh"
e2e_require cpack lintian desktop-file-validate appstreamcli dpkg-shlibdeps Xvfb xdotool xwininfo xprop openbox

id=io.github.ballsonatable.Balls
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >"$E2E_TMP/cpack.log") || e2e_fail "cpack: $(cat "$E2E_TMP/cpack.log")"
deb=$(ls "$build"/*.deb)
e2e_log "$(basename "$deb"): $(stat -c %s "$deb") bytes," \
  "Installed-Size $(dpkg-deb -f "$deb" Installed-Size) KiB, Depends: $(dpkg-deb -f "$deb" Depends)"

# As root lintian says so on stderr, which is no finding.
lintian --fail-on error,warning "$deb" >"$E2E_TMP/lintian.log" 2>/dev/null ||
  e2e_fail "lintian: $(cat "$E2E_TMP/lintian.log")"
e2e_log "lintian: no error, no warning$(sed 's/^/; /' "$E2E_TMP/lintian.log" | paste -sd' ')"

contents="$E2E_TMP/contents"
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/$id.desktop" ||
  e2e_fail "desktop-file-validate failed"
appstreamcli validate --no-net "$contents/usr/share/metainfo/$id.metainfo.xml" >"$E2E_TMP/as.log" ||
  e2e_fail "appstreamcli: $(cat "$E2E_TMP/as.log")"
e2e_log "desktop-file-validate: no output; appstreamcli: $(tail -n1 "$E2E_TMP/as.log")"
if readelf -S "$contents/usr/bin/Project1" | grep -q '\.debug_\|\.symtab'; then
  e2e_fail "Project1 is not stripped"
fi

# Whether apt finds every dependency, without changing this machine.
apt-get install --simulate "$deb" >"$E2E_TMP/apt.log" 2>&1 || e2e_fail "apt: $(cat "$E2E_TMP/apt.log")"

root="$E2E_TMP/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# The scratch root has none of the libraries; they are this machine's.
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$E2E_TMP/dpkg.log" 2>&1 ||
  e2e_fail "dpkg -i: $(cat "$E2E_TMP/dpkg.log")"
for file in usr/bin/Project1 usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
  usr/share/man/man1/Project1.1.gz usr/share/doc/balls-on-a-table/copyright \
  usr/share/doc/balls-on-a-table/changelog.gz; do
  [ -f "$root/$file" ] || e2e_fail "the package does not install /$file"
done

e2e_start_x
e2e_start_wm
e2e_start_program "$root/usr/bin/Project1"
e2e_expect_first_ball xdotool mousemove --window "$E2E_WIN" 804 28 click 1
e2e_expect_exit_after xdotool key alt+F4

dpkg --root="$root" --force-depends --force-script-chrootless -r balls-on-a-table \
  >"$E2E_TMP/dpkg.log" 2>&1 || e2e_fail "dpkg -r: $(cat "$E2E_TMP/dpkg.log")"
left=$(cd "$root" && find . -path ./var -prune -o -type f -print)
[ -z "$left" ] || e2e_fail "removing the package left $left"
e2e_log "installed, ran, removed: nothing left"
