#!/usr/bin/env bash
# Builds the Windows installer (packaging/windows/norvast.nsi, NSIS) from the folder
# norvast-windows that scripts/build-windows.sh gathers in BUILD_DIR, into
# BUILD_DIR/norvast-VERSION-setup.exe. The programs, the uninstaller and the installer are
# signed when scripts/sign-windows.sh is given a certificate; otherwise it says they are not.
# Usage: make-windows-installer.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$1" && pwd)
dist=$build_dir/norvast-windows
project_nsh=$build_dir/installer/project.nsh
[[ -f $project_nsh ]] || { echo "make-windows-installer: $project_nsh is missing (configure the Windows build)" >&2; exit 1; }
command -v makensis >/dev/null || { echo "make-windows-installer: makensis is missing (nsis)" >&2; exit 1; }

version=$(sed -n 's/^!define PRODUCT_VERSION "\(.*\)"$/\1/p' "$project_nsh")
installer=norvast-$version-setup.exe

# What to install and what the uninstaller removes: the folder's files, each by name, and its
# subfolders (removed only when empty). NSIS wants Windows separators in the target paths.
files_nsh=$build_dir/installer/files.nsh
unfiles_nsh=$build_dir/installer/unfiles.nsh
: >"$files_nsh"
: >"$unfiles_nsh"
while IFS= read -r folder; do
    target="\$INSTDIR${folder#.}"
    printf 'SetOutPath "%s"\n' "${target//\//\\}" >>"$files_nsh"
    while IFS= read -r file; do
        printf 'File "%s"\n' "$dist/${file#./}" >>"$files_nsh"
        target="\$INSTDIR\\${file#./}"
        printf 'Delete "%s"\n' "${target//\//\\}" >>"$unfiles_nsh"
    done < <(cd "$dist" && find "$folder" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort)
done < <(cd "$dist" && find . -type d | LC_ALL=C sort)
while IFS= read -r folder; do
    target="\$INSTDIR\\${folder#./}"
    printf 'RMDir "%s"\n' "${target//\//\\}" >>"$unfiles_nsh"
done < <(cd "$dist" && find . -mindepth 1 -type d | LC_ALL=C sort -r)

"$root/scripts/sign-windows.sh" "$dist/norvast.exe" "$dist/norvast-cli.exe"
sign=()
if "$root/scripts/sign-windows.sh" --enabled; then
    sign=(-DSIGN_COMMAND="$root/scripts/sign-windows.sh")
fi
makensis -V2 -INPUTCHARSET UTF8 -DPROJECT_NSH="$project_nsh" -DFILES_NSH="$files_nsh" \
    -DUNFILES_NSH="$unfiles_nsh" -DOUTFILE="$build_dir/$installer" -DOUTFILE_NAME="$installer" \
    "${sign[@]}" "$root/packaging/windows/norvast.nsi"
echo "make-windows-installer: $build_dir/$installer: $(du -h "$build_dir/$installer" | cut -f1)" >&2
