#!/usr/bin/env bash
# The signing step with a certificate made for the test: the installer built from a copy of the
# Windows build's folder is signed, and so are both programs and the uninstaller inside it,
# each signature verified; a key that does not belong to the certificate stops the build and
# leaves the program as it was; without a certificate the build says what stays unsigned.
# Usage: signing-test.sh ROOT WINDOWS_BUILD_DIR
set -euo pipefail
root=$1 build_dir=$2
if [[ ! -f $build_dir/norvast-windows/norvast.exe || ! -f $build_dir/installer/project.nsh ]]; then
    echo "no Windows build in $build_dir (scripts/build-windows.sh)" >&2
    [[ -n ${NORVAST_REQUIRE_WINDOWS_BUILD:-} ]] && exit 1
    exit 77
fi
for tool in osslsigncode openssl makensis; do
    command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps-windows.sh)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "signing-test: $*" >&2
    exit 1
}
copy=$work/build
mkdir -p "$copy/installer"
cp -r "$build_dir/norvast-windows" "$copy/"
cp "$build_dir/installer/project.nsh" "$copy/installer/"

certificate() {  # NAME: NAME.key and NAME.pem, a self-signed code-signing certificate
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/$1.key" -out "$work/$1.pem" \
        -days 2 -subj "/CN=Norvast test $1" -addext extendedKeyUsage=codeSigning 2>/dev/null
}
certificate signer
certificate other
verifies() { osslsigncode verify -CAfile "$work/signer.pem" -in "$1" >/dev/null 2>&1; }

# Without a certificate: said, and nothing signed.
log=$("$root/scripts/make-windows-installer.sh" "$copy" 2>&1) || fail "unsigned build failed: $log"
grep -q "norvast.exe stays unsigned" <<<"$log" || fail "the unsigned build did not say so: $log"
installer=$(find "$copy" -maxdepth 1 -name 'norvast-*-setup.exe')
! verifies "$installer" || fail "the unsigned build signed the installer"

# A key of another certificate: the build stops, the program unchanged.
cp "$copy/norvast-windows/norvast.exe" "$work/unsigned.exe"
if NORVAST_SIGN_CERT=$work/signer.pem NORVAST_SIGN_KEY=$work/other.key \
    "$root/scripts/make-windows-installer.sh" "$copy" >"$work/wrong.log" 2>&1; then
    fail "a key of another certificate signed: $(cat "$work/wrong.log")"
fi
cmp -s "$work/unsigned.exe" "$copy/norvast-windows/norvast.exe" || fail "the failed signing changed norvast.exe"

# With the certificate: both programs, the uninstaller and the installer.
NORVAST_SIGN_CERT=$work/signer.pem NORVAST_SIGN_KEY=$work/signer.key \
    "$root/scripts/make-windows-installer.sh" "$copy" >"$work/signed.log" 2>&1 ||
    fail "the signed build failed: $(cat "$work/signed.log")"
for program in "$copy/norvast-windows/norvast.exe" "$copy/norvast-windows/norvast-cli.exe" "$installer"; do
    verifies "$program" || fail "$(basename "$program") is not signed by the certificate"
done
# makensis signs the uninstaller before it packs it, under a name of its own.
signed=$(grep -c "^sign-windows: signed " "$work/signed.log")
((signed == 4)) || fail "signed $signed files, not 4 (the programs, the uninstaller, the installer): $(cat "$work/signed.log")"
echo "signing-test: unsigned said, a wrong key refused, the signed build verified"
