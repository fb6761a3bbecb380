#!/usr/bin/env bash
# libreoffice-test.sh NORVAST_CLI COPYSTORAGE
# Office documents LibreOffice wrote, with VBA projects (libreoffice-vba.py make), through every
# mode of norvast-cli; LibreOffice then opens each converted document and reads every module's
# text, which must be the comment-free source. Exit 77 (skipped) without LibreOffice's UNO.
set -euo pipefail
cli=$1 copystorage=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
if ! command -v soffice >/dev/null || ! "$python" -c 'import uno' 2>/dev/null; then
    echo "libreoffice-test: LibreOffice with python3-uno is not installed" >&2
    exit 77
fi
vba() { "$python" "$here/libreoffice-vba.py" "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
vba make "$work/made" "$copystorage"
vba expected >"$work/expected"

failures=0
fail() { echo "libreoffice-test: $*" >&2; failures=$((failures + 1)); }

# Every zip member but the project, in order, with its compressed bytes (libzip writes the local
# headers anew: sizes in place of a data descriptor).
raw_members() {
    "$python" - "$1" <<'PY'
import sys, zipfile, hashlib
with open(sys.argv[1], "rb") as f:
    data = f.read()
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        if info.filename.endswith("vbaProject.bin"):
            continue
        start = info.header_offset
        name_length = int.from_bytes(data[start + 26:start + 28], "little")
        extra_length = int.from_bytes(data[start + 28:start + 30], "little")
        begin = start + 30 + name_length + extra_length
        print(info.filename, info.compress_type,
              hashlib.sha256(data[begin:begin + info.compress_size]).hexdigest())
PY
}

for kind in xlsm xls docm doc pptm; do
    dir=$work/$kind
    mkdir -p "$dir"
    cp "$work/made/lo.$kind" "$dir/Book.$kind"
    original=$(sha256sum <"$dir/Book.$kind")
    cd "$dir"

    # --check: FILE:MODULE:LINE:COLUMN for each comment, exit code 1, nothing written.
    status=0
    "$cli" --check "Book.$kind" >check.txt 2>/dev/null || status=$?
    [[ $status == 1 ]] || fail "$kind: --check exited $status"
    grep -qx "Book.$kind:Module1:3:20: ' greets" check.txt ||
        fail "$kind: --check printed: $(cat check.txt)"
    grep -q "Helpers" check.txt && fail "$kind: --check names a module without comments"

    # --diff: one patch per module that changes.
    "$cli" --diff "Book.$kind" >diff.txt 2>/dev/null
    grep -q "^+++ b/Book.$kind:Module1" diff.txt || fail "$kind: --diff printed: $(cat diff.txt)"

    # --output: a converted copy, the original untouched.
    "$cli" --output "$dir/out" "Book.$kind" 2>/dev/null || fail "$kind: --output failed"
    [[ $(sha256sum <"Book.$kind") == "$original" ]] || fail "$kind: --output changed the original"

    # --in-place: the document into backup/ first, byte for byte.
    "$cli" --in-place "Book.$kind" 2>err.txt || fail "$kind: --in-place failed: $(cat err.txt)"
    [[ $(sha256sum <"backup/Book.$kind") == "$original" ]] || fail "$kind: backup differs"
    cmp -s "Book.$kind" "out/Book.$kind" || fail "$kind: --output and --in-place differ"
    status=0
    "$cli" --check "Book.$kind" >/dev/null 2>&1 || status=$?
    [[ $status == 0 ]] || fail "$kind: comments left after --in-place"
    if [[ $kind == *m ]]; then
        diff <(raw_members "backup/Book.$kind") <(raw_members "Book.$kind") >&2 ||
            fail "$kind: zip members other than the project changed"
    fi

    # LibreOffice reads every converted module (Impress imports VBA only as comments).
    if [[ $kind != pptm ]]; then
        vba modules "$dir/Book.$kind" >modules.txt 2>/dev/null || fail "$kind: LibreOffice failed"
        diff "$work/expected" modules.txt >&2 || fail "$kind: LibreOffice reads other modules"
    fi

    # --restore: the original back.
    "$cli" --restore "Book.$kind" 2>/dev/null || fail "$kind: --restore failed"
    [[ $(sha256sum <"Book.$kind") == "$original" ]] || fail "$kind: --restore did not restore"
    cd "$work"
done
((failures == 0)) || exit 1
echo "libreoffice-test: xlsm xls docm doc pptm converted; LibreOffice read xlsm xls docm doc"
