#!/usr/bin/env bash
# Installs a build into a temporary prefix with `cmake --install` and checks that it holds
# every file a desktop, man and bash look for, valid. Usage: install-test.sh BUILD MIMEPROBE
set -euo pipefail
build=$1
probe=$2
source "$(dirname "$0")/checks.sh"

for tool in desktop-file-validate appstreamcli update-mime-database man file; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (scripts/install-test-deps.sh installs it)" >&2
        [[ -n ${CI:-} ]] && exit 1
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

check_files "$prefix"
check_validators "$prefix"
check_mime_types_of "$prefix" "$probe"
check_cli "$prefix/bin/norvast-cli"
check_completion "$prefix"
((failures == 0)) || exit 1
echo "install into a temporary prefix: every file present and valid"
