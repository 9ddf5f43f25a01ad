#!/usr/bin/env bash
# The MSI as a Windows user meets it, under Wine in a new prefix of its own.
# - Its tables: a dual-purpose package (ALLUSERS=2, for all users unless MSIINSTALLPERUSER=1
#   asks for the user alone; an elevation only where it is for all users), the publisher, the
#   version and the file's own version as Project1.exe's VERSIONINFO gives them, the .ico, no
#   Modify or Repair, the install location, the launch condition, the upgrade.
# - The launch condition: Windows 8.1 (build 9600) and Windows 10 before version 1607 (build
#   14392) are refused, with nothing installed; build 14393 installs.
# - Per machine: the program (the zip's own) and its licence in Windows' line endings in
#   Program Files, one Start menu shortcut to it with the MSI's icon, the registry value that
#   marks it under the machine's, the entry under installed
#   programs with its publisher, version, install location and no Modify or Repair; the
#   installed program passes the end-to-end run (tests/e2e/wine/window.sh, without a window
#   manager); a quiet uninstall leaves none of it.
# - Per user: Wine's msi knows no MSIINSTALLPERUSER (it turns ALLUSERS=2 into 1, and keeps
#   Program Files and every entry under the machine's), so the user's context is asked for as
#   Wine knows it, with ALLUSERS empty: what the package writes in the registry goes to the
#   user's, the shortcut into the user's Start menu, the entry as above; uninstalled, nothing
#   is left, the user's registry included.
# - An upgrade: the same files at an older version, installed first, are replaced by this MSI,
#   leaving one entry; the older one is refused over it.
# Whatever it exports or unpacks goes into its own temporary folder.
# usage: installer_test.sh MSI ZIP_EXE PROBE   (the MSI named NAME-VERSION-x64.msi, as built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
msi=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
zip_exe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
E2E_PROBE=$3
# shellcheck source=tests/e2e/lib.sh
source "$here/../e2e/lib.sh"
e2e_require wine wineboot wineserver msiinfo msiextract wixl msibuild Xvfb xdotool \
  x86_64-w64-mingw32-windres

version=$(basename "$msi" .msi)
version=${version%-x64}
version=${version##*-}
older=0.0.1
dpkg --compare-versions "$version" gt "$older" || e2e_fail "version $version is not above $older"

export WINEPREFIX=$E2E_TMP/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
kill_wine() { wineserver -k 2>/dev/null || true; }
trap 'kill_wine; e2e_cleanup' EXIT
tables=$E2E_TMP/tables
mkdir -p "$tables"

# export TABLE [MSI]: the table as msiinfo writes it, run in the test's own folder, where it
# also writes the table's binary columns as files.
export_table() { (cd "$tables" && msiinfo export "${2:-$msi}" "$1") | tr -d '\r'; }
# property NAME [MSI]: a value of the MSI's Property table.
property() { export_table Property "${2:-}" | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
# field TABLE KEY N [MSI]: the Nth column of that table's row whose first column is KEY.
field() { export_table "$1" "${4:-}" | awk -F'\t' -v k="$2" -v n="$3" '$1 == k { print $n }'; }
# long_name DEFAULTDIR: a Directory or Shortcut name without its short 8.3 form ("SHORT|Long").
long_name() { echo "${1#*|}"; }
expect() { [ "$2" = "$3" ] || e2e_fail "$1: \"$2\", expected \"$3\""; }
# version_info EXE NAME: a string of the file's VERSIONINFO, and FILEVERSION as a.b.c.d.
version_info() {
  x86_64-w64-mingw32-windres -i "$1" -O rc 2>/dev/null | tr -d '\r' | awk -v n="$2" '
    $1 == "FILEVERSION" && n == "FILEVERSION" { sub(/^ *FILEVERSION */, ""); gsub(/, */, "."); print }
    $1 == "VALUE" && index($0, "\"" n "\",") { sub(/^[^,]*, *"/, ""); sub(/"$/, ""); print }'
}

# The program the MSI holds is the zip's, and says who made it and which version it is.
msiextract -C "$E2E_TMP/extracted" "$msi" >/dev/null || e2e_fail "msiextract cannot unpack the MSI"
dir_name=$(long_name "$(field Directory INSTALLDIR 3)")
cmp -s "$E2E_TMP/extracted/$dir_name/Project1.exe" "$zip_exe" ||
  e2e_fail "the MSI's Project1.exe is not the zip's"
publisher=$(version_info "$zip_exe" CompanyName)
file_version=$(version_info "$zip_exe" FILEVERSION)
expect "Project1.exe's ProductName" "$(version_info "$zip_exe" ProductName)" "Balls on a table"
expect "Project1.exe's ProductVersion" "$(version_info "$zip_exe" ProductVersion)" "$version"
expect "Project1.exe's FILEVERSION" "$file_version" "$version.0"
[ -n "$publisher" ] && [ "$publisher" != "the Balls on a table authors" ] ||
  e2e_fail "Project1.exe's CompanyName: \"$publisher\""

# The tables.
expect "summary's platform" "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" "x64;1033"
word_count=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ $((word_count & 8)) -eq 0 ] || e2e_fail "Word Count $word_count: no elevation even for all users"
expect ProductName "$(property ProductName)" "Balls on a table"
expect ProductVersion "$(property ProductVersion)" "$version"
expect Manufacturer "$(property Manufacturer)" "$publisher"
expect "ALLUSERS (dual-purpose)" "$(property ALLUSERS)" 2
expect "MSIINSTALLPERUSER (for all users unless asked)" "$(property MSIINSTALLPERUSER)" ""
expect ARPNOMODIFY "$(property ARPNOMODIFY)" 1
expect ARPNOREPAIR "$(property ARPNOREPAIR)" 1
expect ARPPRODUCTICON "$(property ARPPRODUCTICON)" Project1.ico
export_table Icon >/dev/null
cmp -s "$tables/Icon/Icon.Project1.ico" "$here/../../faces/win32/Project1.ico" ||
  e2e_fail "the Icon table's Project1.ico is not faces/win32/Project1.ico"
expect "Project1.exe's version" "$(field File Project1.exe 5)" "$file_version"
expect "the install location" "$(field CustomAction SetInstallLocation 2)|$(field CustomAction SetInstallLocation 3)|$(field CustomAction SetInstallLocation 4)" \
  "51|ARPINSTALLLOCATION|[INSTALLDIR]"
sequence() { field InstallExecuteSequence "$1" 3; }
[ "$(sequence CostFinalize)" -lt "$(sequence SetInstallLocation)" ] &&
  [ "$(sequence SetInstallLocation)" -lt "$(sequence RegisterProduct)" ] ||
  e2e_fail "the install location is set outside CostFinalize ... RegisterProduct"
# The launch condition: one sentence, on the build number that the registry gives.
condition="Installed OR WINDOWSBUILDNUMBER >= 14393"
refusal=$(field LaunchCondition "$condition" 2)
[[ "$refusal" =~ ^[A-Z][^.]*\.$ ]] || e2e_fail "no launch condition $condition with one sentence"
expect "WINDOWSBUILDNUMBER's search" "$(field AppSearch WINDOWSBUILDNUMBER 2)" WindowsBuildNumber
expect "the build number's registry value" "$(export_table RegLocator | awk -F'\t' '$1 == "WindowsBuildNumber" { print $2 "|" $3 "|" $4 "|" $5 }')" \
  "2|SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion|CurrentBuildNumber|18"
expect "the shortcut's registry value's root (HKMU)" "$(export_table Registry | awk -F'\t' '$6 == "StartMenuShortcut" { print $2 }')" -1
upgrade_code=$(property UpgradeCode)
[ -n "$upgrade_code" ] || e2e_fail "no UpgradeCode"
field Upgrade "$upgrade_code" 7 | grep -qx WIX_UPGRADE_DETECTED || e2e_fail "no major upgrade"
expect "INSTALLDIR's parent" "$(field Directory INSTALLDIR 2)" ProgramFiles64Folder
expect "ProgramMenuFolder's parent" "$(field Directory ProgramMenuFolder 2)" TARGETDIR
expect "the shortcut's folder" "$(field Shortcut Program 2)" ProgramMenuFolder
expect "the shortcut's target" "$(field Shortcut Program 5)" "[#Project1.exe]"
expect "the shortcut's icon" "$(field Shortcut Program 9)" Project1.ico
expect "the shortcut's working folder" "$(field Shortcut Program 12)" INSTALLDIR
shortcut="$(long_name "$(field Shortcut Program 3)").lnk"
for file in Project1.exe LICENSE.txt; do
  expect "$file's name" "$(long_name "$(field File "$file" 3)")" "$file"
  expect "$file's folder" "$(field Component "$(field File "$file" 2)" 3)" INSTALLDIR
done
product_code=$(property ProductCode)
e2e_log "tables: $version ($file_version), x64, by $publisher, dual-purpose, into Program Files/$dir_name, shortcut $shortcut, refused below Windows build 14393: \"$refusal\""

# Wine's session takes the display it starts with: the X server comes first.
e2e_start_x
mkdir -p "$WINEPREFIX"
wineboot >"$E2E_TMP/wineboot.log" 2>&1 || e2e_fail "wineboot: $(cat "$E2E_TMP/wineboot.log")"
# Windows 10, as the program needs: Wine 8 makes a new prefix a Windows 7.
wine winecfg /v win10 >>"$E2E_TMP/wineboot.log" 2>&1 || e2e_fail "winecfg: $(cat "$E2E_TMP/wineboot.log")"

users=$WINEPREFIX/drive_c/users/$(id -un)
programs_of_all="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
programs_of_user="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
install_dir="$WINEPREFIX/drive_c/Program Files/$dir_name"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
entry_key="$uninstall_key\\$product_code"  # the installed product's entry
marker_key='Software\Balls on a table'

msiexec() {
  local rc=0
  wine msiexec "$@" /qn /l*v "C:\\msiexec.log" >"$E2E_TMP/msiexec.out" 2>&1 || rc=$?
  tr -d '\r' <"$WINEPREFIX/drive_c/msiexec.log" >"$E2E_TMP/msiexec.log" 2>/dev/null || true
  return "$rc"
}
# entry NAME: a value of the installed program's entry, as reg prints it (0x1 for a DWORD).
entry() {
  wine reg query "$entry_key" /v "$1" /reg:64 2>/dev/null | tr -d '\r' |
    awk -v n="$1" '$1 == n { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print }'
}
# entries: the installed programs of this name.
entries() {
  wine reg query "$uninstall_key" /s /reg:64 2>/dev/null |
    tr -d '\r' | grep -c "DisplayName *REG_SZ *Balls on a table$" || true
}
marker() { wine reg query "$1\\$marker_key" /v StartMenuShortcut /reg:64 >/dev/null 2>&1; }
shortcuts() { find "$programs_of_all" "$programs_of_user" -name "$shortcut" 2>/dev/null || true; }
# windows_path FILE: the path Windows programs see for a file in the prefix's drive C.
windows_path() { echo "C:${1#"$WINEPREFIX/drive_c"}" | tr / '\\'; }

# installed_as VERSION ROOT [PROGRAMS]: installed at that version, its registry value under
# ROOT (HKLM or HKCU) alone, its one shortcut in PROGRAMS where given (Wine puts the shortcuts
# of an install for all users into the user's Start menu too).
installed_as() {
  local link target icon other=HKCU
  [ "$2" = HKLM ] || other=HKLM
  cmp -s "$install_dir/Project1.exe" "$zip_exe" || e2e_fail "$install_dir/Project1.exe is not the zip's"
  grep -q $'\r$' "$install_dir/LICENSE.txt" && ! grep -q $'[^\r]$' "$install_dir/LICENSE.txt" ||
    e2e_fail "LICENSE.txt has not Windows' line endings"
  [ "$(shortcuts | wc -l)" -eq 1 ] || e2e_fail "not one shortcut $shortcut: $(shortcuts)"
  link=$(shortcuts)
  [ -z "${3:-}" ] || [ "$link" = "$3/$shortcut" ] ||
    e2e_fail "the shortcut is not in ${3#"$WINEPREFIX"/}: $link"
  target=$(strings -a "$link" | grep -m1 -E '^[A-Z]:\\.*\.exe$' || true)
  expect "the shortcut's target" "$target" "$(windows_path "$install_dir/Project1.exe")"
  icon=$(strings -a -el "$link" | grep -o -m1 -E '[A-Z]:\\.*\.ico$' || true)
  [[ "$icon" == *'\Project1.ico' ]] || e2e_fail "the shortcut's icon: \"$icon\""
  marker "$2" || e2e_fail "no $2\\$marker_key"
  ! marker "$other" || e2e_fail "$other\\$marker_key, where $2 was meant"
  expect "installed programs" "$(entries)" 1
  expect DisplayName "$(entry DisplayName)" "Balls on a table"
  expect DisplayVersion "$(entry DisplayVersion)" "$1"
  expect Publisher "$(entry Publisher)" "$publisher"
  expect InstallLocation "$(entry InstallLocation)" "$(windows_path "$install_dir")\\"
  expect NoModify "$(entry NoModify)" 0x1
  expect NoRepair "$(entry NoRepair)" 0x1
}
gone() {
  [ ! -e "$install_dir" ] || e2e_fail "$1: left $(find "$install_dir")"
  [ -z "$(shortcuts)" ] || e2e_fail "$1: left $(shortcuts)"
  expect "$1: installed programs" "$(entries)" 0
  ! marker HKLM && ! marker HKCU || e2e_fail "$1: left $marker_key"
}

# Refused where Windows is older than 10 version 1607; the registry says which build it is.
build_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
set_build() {
  wine reg add "$build_key" /v CurrentBuildNumber /t REG_SZ /d "$1" /f /reg:64 >/dev/null 2>&1 ||
    e2e_fail "cannot set the build number $1"
}
real_build=$(wine reg query "$build_key" /v CurrentBuildNumber /reg:64 | tr -d '\r' | awk '$1 == "CurrentBuildNumber" { print $3 }')
for build in 9600 14392; do
  set_build "$build"
  if msiexec /i "$msi"; then e2e_fail "installed on build $build"; fi
  grep -q "LaunchConditions. Return value 1" "$E2E_TMP/msiexec.log" &&
    e2e_fail "build $build passed the launch conditions"
  grep -q "WINDOWSBUILDNUMBER = $build" "$E2E_TMP/msiexec.log" ||
    e2e_fail "build $build: the search found $(grep 'WINDOWSBUILDNUMBER' "$E2E_TMP/msiexec.log")"
  gone "refused on build $build"
done
set_build 14393
msiexec /i "$msi" || e2e_fail "msiexec /i on build 14393: exit code $?: $(tail -n 20 "$E2E_TMP/msiexec.log")"
set_build "$real_build"
e2e_log "refused on builds 9600 and 14392, installed on 14393"

# For all users, the default.
installed_as "$version" HKLM
e2e_log "installed for all users: $(windows_path "$install_dir"), $(shortcuts | sed "s|^$WINEPREFIX/||"), the entry with InstallLocation $(entry InstallLocation)"
# The installed program as a user starts it, in a session of its own.
kill_wine
wineserver -w
bash "$here/../e2e/wine/window.sh" "$install_dir/Project1.exe" "$E2E_PROBE" bare 96 \
  >"$E2E_TMP/window.log" 2>&1 || e2e_fail "the installed program: $(cat "$E2E_TMP/window.log")"
e2e_log "the installed program passes the end-to-end run: $(grep -c '^-- ' "$E2E_TMP/window.log") checks"
msiexec /x "$msi" || e2e_fail "msiexec /x: exit code $?: $(tail -n 20 "$E2E_TMP/msiexec.log")"
gone "uninstalled"
e2e_log "uninstalled: nothing left"

# For the user alone.
msiexec /i "$msi" ALLUSERS= ||
  e2e_fail "msiexec /i ALLUSERS=: exit code $?: $(tail -n 20 "$E2E_TMP/msiexec.log")"
installed_as "$version" HKCU "$programs_of_user"
e2e_log "installed for the user: HKCU\\$marker_key, $(shortcuts | sed "s|^$WINEPREFIX/||")"
msiexec /x "$msi" ALLUSERS= ||
  e2e_fail "msiexec /x ALLUSERS=: exit code $?: $(tail -n 20 "$E2E_TMP/msiexec.log")"
gone "uninstalled for the user"
e2e_log "uninstalled for the user: nothing left"

# The same files at the older version: another product code, the same upgrade code.
old_dir=$E2E_TMP/older
mkdir -p "$old_dir"
cp "$E2E_TMP/extracted/$dir_name"/* "$here/../../faces/win32/Project1.ico" "$old_dir"
(cd "$old_dir" && wixl -a x64 -D Version=$older -D "Publisher=$publisher" -o "$E2E_TMP/older.msi" \
  "$here/../../packaging/windows/balls.wxs") || e2e_fail "wixl could not make the older MSI"
msibuild "$E2E_TMP/older.msi" -q 'UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4' ||
  e2e_fail "msibuild could not mend the older MSI"
expect "the older MSI's upgrade code" "$(property UpgradeCode "$E2E_TMP/older.msi")" "$upgrade_code"
msiexec /i "$E2E_TMP/older.msi" || e2e_fail "msiexec /i older: $(tail -n 20 "$E2E_TMP/msiexec.log")"
entry_key="$uninstall_key\\$(property ProductCode "$E2E_TMP/older.msi")"
installed_as "$older" HKLM
msiexec /i "$msi" || e2e_fail "msiexec /i over $older: $(tail -n 20 "$E2E_TMP/msiexec.log")"
entry_key="$uninstall_key\\$product_code"
installed_as "$version" HKLM
e2e_log "upgrade: $version replaced $older, one entry left"
if msiexec /i "$E2E_TMP/older.msi"; then e2e_fail "$older installed over $version"; fi
installed_as "$version" HKLM
e2e_log "downgrade refused"
msiexec /x "$msi" || e2e_fail "msiexec /x after the upgrade: $(tail -n 20 "$E2E_TMP/msiexec.log")"
gone "uninstalled after the upgrade"
e2e_log "uninstalled after the upgrade: nothing left"
