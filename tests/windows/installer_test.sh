#!/usr/bin/env bash
# The MSI as a Windows user meets it, under Wine in a new prefix of its own: its tables say
# what they should; a quiet install puts the program into Program Files, its shortcut into the
# Start menu's programs and its entry into the installed programs, where the MSI's tables say;
# the installed program opens its window "Form1" (under Xvfb); a quiet uninstall leaves none of
# it. Then an upgrade: the same files at an older version, installed first, are replaced by
# this MSI, leaving one entry; the older one is refused over it.
# usage: installer_test.sh MSI   (named NAME-VERSION-x64.msi, as the build names it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
msi=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=tests/e2e/lib.sh
source "$here/../e2e/lib.sh"
e2e_require wine wineboot wineserver msiinfo msiextract wixl Xvfb xdotool

version=$(basename "$msi" .msi)
version=${version%-x64}
version=${version##*-}
older=0.0.1
dpkg --compare-versions "$version" gt "$older" || e2e_fail "version $version is not above $older"

export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
kill_wine() { wineserver -k 2>/dev/null || true; }
trap 'kill_wine; e2e_cleanup' EXIT

# property NAME [MSI]: a value of the MSI's Property table.
property() { msiinfo export "${2:-$msi}" Property | tr -d '\r' | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
# field TABLE KEY N [MSI]: the Nth column of that table's row whose first column is KEY.
field() {
  msiinfo export "${4:-$msi}" "$1" | tr -d '\r' | awk -F'\t' -v k="$2" -v n="$3" '$1 == k { print $n }'
}
# long_name DEFAULTDIR: a Directory or Shortcut name without its short 8.3 form ("SHORT|Long").
long_name() { echo "${1#*|}"; }
expect() { [ "$2" = "$3" ] || e2e_fail "$1: \"$2\", expected \"$3\""; }

# The tables.
expect "summary's platform" "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" "x64;1033"
expect ProductName "$(property ProductName)" "Balls on a table"
expect ProductVersion "$(property ProductVersion)" "$version"
expect Manufacturer "$(property Manufacturer)" "the Balls on a table authors"
expect "ALLUSERS (per machine)" "$(property ALLUSERS)" 1
expect ARPPRODUCTICON "$(property ARPPRODUCTICON)" Project1.exe
msiinfo export "$msi" Icon | tr -d '\r' | grep -q '^Project1.exe' || e2e_fail "no icon Project1.exe"
upgrade_code=$(property UpgradeCode)
[ -n "$upgrade_code" ] || e2e_fail "no UpgradeCode"
field Upgrade "$upgrade_code" 7 | grep -qx WIX_UPGRADE_DETECTED || e2e_fail "no major upgrade"
expect "INSTALLDIR's parent" "$(field Directory INSTALLDIR 2)" ProgramFiles64Folder
dir_name=$(long_name "$(field Directory INSTALLDIR 3)")
install_dir="$WINEPREFIX/drive_c/Program Files/$dir_name"
expect "ProgramMenuFolder's parent" "$(field Directory ProgramMenuFolder 2)" TARGETDIR
expect "the shortcut's folder" "$(field Shortcut Program 2)" ProgramMenuFolder
expect "the shortcut's target" "$(field Shortcut Program 5)" "[#Project1.exe]"
expect "the shortcut's icon" "$(field Shortcut Program 9)" Project1.exe
shortcut="$(long_name "$(field Shortcut Program 3)").lnk"
for file in Project1.exe LICENSE.txt; do
  expect "$file's name" "$(long_name "$(field File "$file" 3)")" "$file"
  expect "$file's folder" "$(field Component "$(field File "$file" 2)" 3)" INSTALLDIR
done
e2e_log "tables: $version, x64, per machine, into Program Files/$dir_name, shortcut $shortcut"

# Wine's session takes the display it starts with: the X server comes first.
e2e_start_x
mkdir -p "$WINEPREFIX"
wineboot >"$E2E_TMP/wineboot.log" 2>&1 || e2e_fail "wineboot: $(cat "$E2E_TMP/wineboot.log")"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# entries: "DisplayName|DisplayVersion|Publisher" of each installed program of this name.
entries() {
  wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk '
    /^HKEY/ { if (name == "Balls on a table") print name "|" ver "|" pub; name = ver = pub = "" }
    $1 == "DisplayName" { sub(/^ *DisplayName +REG_SZ +/, ""); name = $0 }
    $1 == "DisplayVersion" { sub(/^ *DisplayVersion +REG_SZ +/, ""); ver = $0 }
    $1 == "Publisher" { sub(/^ *Publisher +REG_SZ +/, ""); pub = $0 }
    END { if (name == "Balls on a table") print name "|" ver "|" pub }'
}
# The Start menu's programs of all users, where a per-machine install puts its shortcuts, or
# (Wine 8's msi does so) the user's.
shortcuts() {
  find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
    "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" \
    -name "$shortcut" 2>/dev/null || true
}
msiexec() {
  local rc=0
  wine msiexec "$@" /qn >"$E2E_TMP/msiexec.log" 2>&1 || rc=$?
  return "$rc"
}
installed_as() {
  [ -f "$install_dir/Project1.exe" ] || e2e_fail "no $install_dir/Project1.exe"
  [ -f "$install_dir/LICENSE.txt" ] || e2e_fail "no $install_dir/LICENSE.txt"
  [ "$(shortcuts | wc -l)" -eq 1 ] || e2e_fail "not one shortcut $shortcut: $(shortcuts)"
  expect "installed programs" "$(entries)" "Balls on a table|$1|the Balls on a table authors"
}
gone() {
  [ ! -e "$install_dir" ] || e2e_fail "$1: left $(find "$install_dir")"
  [ -z "$(shortcuts)" ] || e2e_fail "$1: left $(shortcuts)"
  [ -z "$(entries)" ] || e2e_fail "$1: left the entry $(entries)"
  ! wine reg query 'HKLM\Software\Balls on a table' >/dev/null 2>&1 ||
    e2e_fail "$1: left HKLM\\Software\\Balls on a table"
}

msiexec /i "$msi" || e2e_fail "msiexec /i: exit code $?: $(cat "$E2E_TMP/msiexec.log")"
installed_as "$version"
e2e_log "installed: ${install_dir#"$WINEPREFIX"/}, $(shortcuts | sed "s|^$WINEPREFIX/||"), the entry $(entries)"

# Started as the shortcut starts it, in its own folder.
(cd "$install_dir" && exec wine Project1.exe) >"$E2E_TMP/program.out" 2>"$E2E_TMP/program.err" &
E2E_PID=$!
e2e_wait 30 xdotool search --name '^Form1$' >/dev/null ||
  e2e_fail "no window Form1 in 30 s$(kill -0 "$E2E_PID" 2>/dev/null || echo "; it ended")"
e2e_log "the installed program shows its window Form1"
kill_wine
wait "$E2E_PID" 2>/dev/null || true
E2E_PID=""

msiexec /x "$msi" || e2e_fail "msiexec /x: exit code $?: $(cat "$E2E_TMP/msiexec.log")"
gone "uninstalled"
e2e_log "uninstalled: nothing left"

# The same files at the older version: another product code, the same upgrade code.
old_dir=$E2E_TMP/older
mkdir -p "$old_dir"
msiextract -C "$E2E_TMP/extracted" "$msi" >/dev/null
cp "$E2E_TMP/extracted/$dir_name"/* "$old_dir"
(cd "$old_dir" && wixl -a x64 -D Version=$older -o "$E2E_TMP/older.msi" "$here/../../packaging/windows/balls.wxs") ||
  e2e_fail "wixl could not make the older MSI"
expect "the older MSI's upgrade code" "$(property UpgradeCode "$E2E_TMP/older.msi")" "$upgrade_code"
msiexec /i "$E2E_TMP/older.msi" || e2e_fail "msiexec /i older: $(cat "$E2E_TMP/msiexec.log")"
installed_as "$older"
msiexec /i "$msi" || e2e_fail "msiexec /i over $older: $(cat "$E2E_TMP/msiexec.log")"
installed_as "$version"
e2e_log "upgrade: $version replaced $older, one entry left"
if msiexec /i "$E2E_TMP/older.msi"; then e2e_fail "$older installed over $version"; fi
installed_as "$version"
e2e_log "downgrade refused"
msiexec /x "$msi" || e2e_fail "msiexec /x after the upgrade: $(cat "$E2E_TMP/msiexec.log")"
gone "uninstalled after the upgrade"
e2e_log "uninstalled after the upgrade: nothing left"
