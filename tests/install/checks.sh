# Checks of an installed Norvast, shared by install-test.sh (a temporary prefix) and
# package-test.sh (the Debian package installed in /usr). Source it; each check prints what
# it found wrong and counts it in `failures`.

checks_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
app_id=org.norvast.Norvast

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Every file of expected-files.txt below PREFIX.
check_files() {
    local prefix=$1 file
    while read -r file; do
        [[ -z $file || $file == \#* ]] && continue
        [[ -f $prefix/$file ]] || fail "missing $prefix/$file"
    done <"$checks_dir/expected-files.txt"
    [[ -x $prefix/bin/norvast && -x $prefix/bin/norvast-cli ]] || fail "programs not executable"
    # One licence everywhere it is stated.
    grep -qx "License: Apache-2.0" "$prefix/share/doc/norvast/copyright" ||
        fail "the copyright file does not state Apache-2.0"
    grep -q "<project_license>Apache-2.0</project_license>" \
        "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not state Apache-2.0"
    cmp -s "$prefix/share/doc/norvast/LICENSE" "$checks_dir/../../LICENSE" ||
        fail "the installed LICENSE is not the project's"
}

# The menu entry and the metainfo pass their validators; each icon is a PNG of its size; the
# manual pages render without a warning and with the sections a reader looks for.
check_validators() {
    local prefix=$1 size png info page warnings
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
        fail "desktop-file-validate"
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate"
    for png in "$prefix"/share/icons/hicolor/*/apps/$app_id.png; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        info=$(file -b "$png")
        [[ $info == "PNG image data, ${size/x/ x }, 8-bit/color RGBA"* ]] ||
            fail "$png: $info"
    done
    for page in "$prefix"/share/man/man1/norvast.1.gz "$prefix"/share/man/man1/norvast-cli.1.gz; do
        warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$page: $warnings"
        MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "EXIT STATUS" ||
            fail "$page: no EXIT STATUS section"
    done
    # The synopsis names every mode's options, and the environment section is there.
    page=$prefix/share/man/man1/norvast-cli.1.gz
    local shown
    shown=$(MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null |
        sed -n '/^SYNOPSIS/,/^DESCRIPTION/p;/^ENVIRONMENT/p')
    for expected in ENVIRONMENT "--output DIR" "--exclude PATTERN" "--format FORMAT" \
        "--diff-utf8"; do
        grep -q -- "$expected" <<<"$shown" || fail "$page: no $expected in SYNOPSIS"
    done
}

# The MIME database that XDG_DATA_DIRS leads to gives the Visual Basic files their types, and
# LaTeX classes keep theirs. PROBE is norvast_mimeprobe.
check_mime_types() {
    local probe=$1 work
    work=$(mktemp -d)
    printf 'Attribute VB_Name = "m"\r\n' >"$work/m.bas"
    printf 'VERSION 5.00\r\nBegin VB.Form f\r\n' >"$work/f.frm"
    printf 'VERSION 1.0 CLASS\r\nBEGIN\r\n' >"$work/c.cls"
    printf '%% a LaTeX class\n\\NeedsTeXFormat{LaTeX2e}\n' >"$work/t.cls"
    printf 'VERSION 5.00\r\nBegin VB.UserControl u\r\n' >"$work/u.ctl"
    printf 'VERSION 5.00\r\nBegin VB.PropertyPage p\r\n' >"$work/p.pag"
    printf 'VERSION 5.00\r\nBegin VB.UserDocument d\r\n' >"$work/d.dob"
    printf 'Type=Exe\r\nModule=m; m.bas\r\n' >"$work/x.vbp"
    local expected actual
    expected=$(printf '%s\n' text/x-vb6-module text/x-vb6-form text/x-vb6-class text/x-tex \
        text/x-vb6-usercontrol text/x-vb6-propertypage text/x-vb6-userdocument text/x-vb6-project)
    actual=$("$probe" "$work"/{m.bas,f.frm,c.cls,t.cls,u.ctl,p.pag,d.dob,x.vbp})
    rm -rf "$work"
    [[ $actual == "$expected" ]] || fail "MIME types: got" $actual
}

# check_mime_types on a database of the system's types and PREFIX's, as a system builds it
# (every package's types merged into one cache). PREFIX's norvast.xml is copied last: an
# installed package's copy must not count.
check_mime_types_of() {
    local prefix=$1 probe=$2 database
    database=$(mktemp -d)
    mkdir -p "$database/mime/packages"
    cp /usr/share/mime/packages/*.xml "$database/mime/packages/"
    cp "$prefix"/share/mime/packages/*.xml "$database/mime/packages/"
    update-mime-database "$database/mime" >/dev/null 2>&1 || fail "update-mime-database"
    XDG_DATA_DIRS="$database" check_mime_types "$probe"
    rm -rf "$database"
}

# The installed norvast-cli converts and checks a module.
check_cli() {
    local cli=$1 work out status=0
    work=$(mktemp -d)
    printf 'x = 1 '"'"' set x\r\ny = 2\r\n' >"$work/m.bas"
    out=$("$cli" --check --code-page 949 "$work/m.bas" 2>/dev/null) || status=$?
    [[ $status == 1 && $out == "$work/m.bas:1:7: ' set x" ]] ||
        fail "norvast-cli --check: exit $status, output: $out"
    "$cli" --in-place --quiet --code-page 949 "$work/m.bas" || fail "norvast-cli --in-place"
    [[ $(cat "$work/m.bas") == $'x = 1 \r\ny = 2\r' && -f $work/backup/m.bas ]] ||
        fail "norvast-cli --in-place did not convert and back up"
    rm -rf "$work"
}

# The completions of bash, zsh and fish offer exactly the options that norvast-cli --help
# lists; each script passes its shell's syntax check where that shell is installed (fish also
# answers a completion request).
check_completion() {
    local prefix=$1 listed offered
    listed=$("$prefix/bin/norvast-cli" --help |
        sed -n '/^Options:/,/^Arguments:/p' | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
    offered=$(bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1/share/bash-completion/completions/norvast-cli"
        COMP_WORDS=(norvast-cli --); COMP_CWORD=1; COMP_LINE="norvast-cli --"
        COMP_POINT=${#COMP_LINE}
        _norvast_cli norvast-cli -- norvast-cli
        printf "%s\n" "${COMPREPLY[@]}"' bash "$prefix" | sort)
    [[ $offered == "$listed" ]] || fail "bash completion offers:" $offered "; --help lists:" $listed

    local zsh_script=$prefix/share/zsh/vendor-completions/_norvast-cli
    offered=$(grep -o -- "^    '[^[]*" "$zsh_script" | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
    [[ $offered == "$listed" ]] || fail "zsh completion offers:" $offered "; --help lists:" $listed
    if command -v zsh >/dev/null; then
        zsh -n "$zsh_script" || fail "zsh -n $zsh_script"
    fi

    local fish_script=$prefix/share/fish/vendor_completions.d/norvast-cli.fish
    offered=$(grep -o -- ' -l [a-z][a-z0-9-]*' "$fish_script" | sed 's/ -l /--/' | sort -u)
    [[ $offered == "$listed" ]] || fail "fish completion offers:" $offered "; --help lists:" $listed
    if command -v fish >/dev/null; then
        fish -n "$fish_script" || fail "fish -n $fish_script"
        offered=$(HOME=$(mktemp -d) fish --no-config -c \
            'source $argv[1]; complete -C "norvast-cli --"' "$fish_script" | cut -f1 | sort -u)
        [[ $offered == "$listed" ]] ||
            fail "fish answers:" $offered "; --help lists:" $listed
    fi
}
