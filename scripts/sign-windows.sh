#!/usr/bin/env bash
# Signs Windows programs in place with osslsigncode (Authenticode, SHA-256) and verifies each
# signature, when NORVAST_SIGN_CERT (certificate chain, PEM) and NORVAST_SIGN_KEY (its private
# key, PEM) name files; NORVAST_SIGN_KEY_PASSWORD_FILE holds the key's password if it has one,
# and NORVAST_SIGN_TIMESTAMP_URL, when set, a timestamp server. The secrets stay in those files:
# nothing of them reaches a command line or the log. Without a certificate it says that the
# files stay unsigned.
# NORVAST_SIGN_CA names the root to verify against (default: the certificate itself).
# Usage: sign-windows.sh FILE...    sign-windows.sh --enabled (exit 0 when a certificate is given)
set -euo pipefail

enabled() { [[ -n ${NORVAST_SIGN_CERT:-} && -n ${NORVAST_SIGN_KEY:-} ]]; }
if [[ ${1:-} == --enabled ]]; then
    enabled
    exit
fi
if ! enabled; then
    for file in "$@"; do
        echo "sign-windows: $(basename "$file") stays unsigned (no NORVAST_SIGN_CERT and NORVAST_SIGN_KEY)" >&2
    done
    exit 0
fi
command -v osslsigncode >/dev/null || { echo "sign-windows: osslsigncode is missing" >&2; exit 1; }
for var in NORVAST_SIGN_CERT NORVAST_SIGN_KEY; do
    [[ -r ${!var} ]] || { echo "sign-windows: $var names no readable file" >&2; exit 1; }
done
options=(-h sha256 -certs "$NORVAST_SIGN_CERT" -key "$NORVAST_SIGN_KEY" -n "VB 6 Norvast")
[[ -n ${NORVAST_SIGN_KEY_PASSWORD_FILE:-} ]] && options+=(-readpass "$NORVAST_SIGN_KEY_PASSWORD_FILE")
[[ -n ${NORVAST_SIGN_TIMESTAMP_URL:-} ]] && options+=(-ts "$NORVAST_SIGN_TIMESTAMP_URL")

for file in "$@"; do
    signed=$file.signing
    rm -f "$signed"
    osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >/dev/null
    # A self-made certificate verifies against itself; a bought one against the system's roots.
    osslsigncode verify -CAfile "${NORVAST_SIGN_CA:-$NORVAST_SIGN_CERT}" -in "$signed" >/dev/null || {
        rm -f "$signed"
        echo "sign-windows: the signature of $file does not verify" >&2
        exit 1
    }
    mv "$signed" "$file"
    echo "sign-windows: signed $(basename "$file")" >&2
done
