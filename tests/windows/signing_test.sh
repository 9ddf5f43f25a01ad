#!/usr/bin/env bash
# The packages' signing, with a certificate made for this run: given it and its password
# through the environment, the packaging signs Project1.exe before it packs it and the MSI once
# it is made, and osslsigncode verifies all three against that certificate (the exe as the zip
# holds it and as the MSI installs it, and the MSI); a changed byte fails the verification; a
# wrong password fails the packaging; without a certificate the packaging says so in one line
# and signs nothing. It packs into a folder of its own, from the build's settings.
# usage: signing_test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
settings=$build/packaging/windows/package-settings.cmake
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: signing: $*" >&2
  exit 1
}
for tool in openssl osslsigncode msiextract cmake; do
  command -v "$tool" >/dev/null || fail "no $tool"
done
[ -f "$settings" ] || fail "no $settings: the configure found no wixl"
package=$(sed -n 's/^set(PACKAGE \[\[\(.*\)\]\])$/\1/p' "$settings")
[ -n "$package" ] || fail "no package name in $settings"
cd "$tmp"

# A code-signing certificate of its own, which verifies as its own root.
password=run-$$-$RANDOM
subject="/CN=Balls on a table test signer/O=Balls on a table project"
openssl req -x509 -newkey rsa:3072 -nodes -keyout key.pem -out cert.pem -days 2 -subj "$subject" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=critical,codeSigning" \
  2>openssl.log || fail "openssl req: $(cat openssl.log)"
openssl pkcs12 -export -inkey key.pem -in cert.pem -out signer.pfx -passout "pass:$password" \
  2>openssl.log || fail "openssl pkcs12: $(cat openssl.log)"

# pack NAME [VARIABLE=VALUE...]: the packaging into NAME/, in an environment with only those
# signing variables; its output in NAME.log.
pack() {
  local name=$1
  shift
  env -u BALLS_SIGN_CERTIFICATE -u BALLS_SIGN_PASSWORD -u BALLS_SIGN_TIMESTAMP "$@" \
    cmake -DSETTINGS="$settings" -DWORK="$tmp/$name/work" -DOUT="$tmp/$name" \
    -P "$here/../../packaging/windows/package.cmake" >"$name.log" 2>&1
}
# verify FILE: its signature holds, by the run's certificate.
verify() {
  osslsigncode verify -CAfile cert.pem -in "$1" >verify.log 2>&1 ||
    fail "$1: not verified: $(tail -n 5 verify.log)"
  grep -q "Subject: $subject" verify.log || fail "$1: not signed by $subject: $(cat verify.log)"
}

pack signed BALLS_SIGN_CERTIFICATE="$tmp/signer.pfx" BALLS_SIGN_PASSWORD="$password" ||
  fail "signed packaging: $(cat signed.log)"
[ "$(grep -c 'Signing Project1.exe and the MSI' signed.log)" -eq 1 ] ||
  fail "no line that it signs: $(cat signed.log)"
cmake -E make_directory zip msi
(cd zip && cmake -E tar xf "../signed/$package.zip") || fail "cannot unpack the zip"
msiextract -C msi "signed/$package.msi" >/dev/null || fail "cannot unpack the MSI"
zip_exe=zip/$package/Project1.exe
msi_exe=$(find msi -name Project1.exe)
[ -f "$zip_exe" ] && [ -f "$msi_exe" ] || fail "no Project1.exe in the zip or the MSI"
cmp -s "$zip_exe" "$msi_exe" || fail "the zip's and the MSI's Project1.exe differ"
for file in "$zip_exe" "signed/$package.msi"; do
  verify "$file"
  echo "-- signed and verified: ${file##*/}"
done

# A signature that cannot fail proves nothing: one byte changed in the signed part must.
cp "$zip_exe" changed.exe
printf 'X' | dd of=changed.exe bs=1 seek=4096 conv=notrunc status=none
if osslsigncode verify -CAfile cert.pem -in changed.exe >changed.log 2>&1; then
  fail "a changed Project1.exe still verifies: $(cat changed.log)"
fi

if pack wrong BALLS_SIGN_CERTIFICATE="$tmp/signer.pfx" BALLS_SIGN_PASSWORD="not-$password"; then
  fail "a wrong password packed: $(cat wrong.log)"
fi
grep -q "osslsigncode could not sign" wrong.log || fail "a wrong password said: $(cat wrong.log)"

pack unsigned || fail "unsigned packaging: $(cat unsigned.log)"
[ "$(grep -c 'Not signing Project1.exe and the MSI' unsigned.log)" -eq 1 ] ||
  fail "no one line that it does not sign: $(cat unsigned.log)"
if osslsigncode verify -CAfile cert.pem -in "unsigned/$package.msi" >/dev/null 2>&1; then
  fail "the MSI made without a certificate carries a signature"
fi
echo "-- a changed byte fails the verification, a wrong password the packaging; without a certificate nothing is signed"
