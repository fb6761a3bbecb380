#!/usr/bin/env bash
# Cross-builds Norvast for 64-bit Windows with mingw-w64 into ./build-windows (or
# $WINDOWS_BUILD_DIR): the core, norvast-cli, the window (norvast.exe) and their tests, the
# folder norvast-windows with everything a Windows machine without Qt needs, its zip, and the
# installer (scripts/make-windows-installer.sh).
#   --deps     only the cross-built libraries
# Qt for Windows is built from Debian's own qt6-base source package, the version of the host's
# Qt tools, libzip (with zlib inside it) and uchardet from Debian's libzip, zlib and uchardet
# source packages, the versions of the host's; they and GoogleTest are kept in
# $NORVAST_WINDOWS_CACHE (default /var/cache/norvast/windows), one folder per version and
# options, and built when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${NORVAST_WINDOWS_CACHE:-/var/cache/norvast/windows}
jobs=$(nproc)

deps_only=0
for arg in "$@"; do
    case $arg in
        --deps) deps_only=1 ;;
        *) echo "usage: $0 [--deps]" >&2; exit 2 ;;
    esac
done

build_dir=${WINDOWS_BUILD_DIR:-build-windows}
triple=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake
compiler_version=$($triple-g++-posix --version | head -1)
host_qt_cmake=/usr/lib/x86_64-linux-gnu/cmake

mkdir -p "$cache"

log() { printf 'build-windows: %s\n' "$*" >&2; }
key_of() { printf '%s\n' "$@" | sha256sum | cut -c1-10; }

# --- Qt from Debian's source package ------------------------------------------------------
qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)  # e.g. 6.4.2+dfsg-10
qt_version=${qt_package_version%%+*}
# One build serves the core's tests and the window: Core, Gui and Widgets, nothing else. The
# Debian source lacks the tablet (wintab) headers. OpenGL stays on (Qt's default, loaded at run
# time): the 6.4.2 Windows platform plugin does not compile without it (qwindowswindow.cpp uses
# QOpenGLStaticContext unguarded). Without Qt Test the window's own tests run on Linux only.
qt_options=(
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_testlib=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_tabletevent=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
)
qt_prefix=$cache/qt-$qt_version-widgets-$(key_of "$qt_package_version" "$compiler_version" "${qt_options[@]}")

fetch_qt_source() {
    local src=$cache/source/$qt_package_version
    mkdir -p "$cache/source"
    exec 8>"$src.lock"
    flock 8  # two checkouts may share the cache
    if [[ ! -f $src/.complete ]]; then
        log "fetching and unpacking qt6-base $qt_package_version source"
        rm -rf "$src" && mkdir -p "$src"
        # apt's download user cannot write into root-only folders; the fetch does not need it.
        (cd "$src" && apt-get source -qq "qt6-base=$qt_package_version" >/dev/null) || {
            echo "build-windows: apt-get source qt6-base failed; is there a deb-src entry for bookworm?" >&2
            exit 1
        }
        touch "$src/.complete"
    fi
    exec 8>&-
    qt_source=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
}

# Configures, builds and installs a CMake project for Windows: SOURCE BUILD PREFIX OPTIONS...
# Its logs are kept beside BUILD only while it fails.
cmake_for_windows() {
    local source=$1 work=$2 prefix=$3
    shift 3
    cmake -S "$source" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work.configure.log" 2>&1 || {
        tail -40 "$work.configure.log" >&2
        exit 1
    }
    cmake --build "$work" --parallel "$jobs" >"$work.log" 2>&1 || { tail -40 "$work.log" >&2; exit 1; }
    cmake --install "$work" >>"$work.log" 2>&1 || { tail -40 "$work.log" >&2; exit 1; }
    rm -f "$work.configure.log" "$work.log"
}

build_qt() {
    fetch_qt_source
    local work=$qt_prefix.build
    log "building Qt $qt_version for Windows into $qt_prefix"
    local started=$SECONDS
    rm -rf "$qt_prefix"
    # An interrupted build goes on where it stopped: its folder is keyed like the prefix.
    [[ -f $work/build.ninja ]] || rm -rf "$work"
    cmake_for_windows "$qt_source" "$work" "$qt_prefix" -Wno-dev \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" "${qt_options[@]}"
    rm -rf "$work"
    touch "$qt_prefix/.complete"
    log "Qt built in $((SECONDS - started)) s"
}

# --- GoogleTest from Debian's /usr/src/googletest -------------------------------------------
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
gtest_prefix=$cache/googletest-$gtest_version-$(key_of "$gtest_version" "$compiler_version")

build_gtest() {
    local work=$gtest_prefix.build
    log "building GoogleTest $gtest_version for Windows"
    rm -rf "$work" "$gtest_prefix"
    cmake_for_windows /usr/src/googletest "$work" "$gtest_prefix" -Dgtest_disable_pthreads=OFF
    rm -rf "$work"
    touch "$gtest_prefix/.complete"
}

# --- libzip from Debian's libzip source package, with zlib from Debian's zlib linked in -------
libzip_package_version=$(dpkg-query -W -f='${Version}' libzip-dev)  # e.g. 1.7.3-1+b1
zlib_package_version=$(dpkg-query -W -f='${Version}' zlib1g-dev)    # e.g. 1:1.2.13.dfsg-1
libzip_version=${libzip_package_version%%-*}
libzip_prefix=$cache/libzip-$libzip_version-$(key_of "$libzip_package_version" \
    "$zlib_package_version" "$compiler_version")

# Unpacks a Debian source package once into $cache/source/NAME-VERSION; prints its folder.
fetch_source() {
    local package=$1 version=$2
    local src=$cache/source/$package-${version//:/_}
    mkdir -p "$cache/source"
    if [[ ! -f $src/.complete ]]; then
        log "fetching and unpacking $package $version source"
        rm -rf "$src" && mkdir -p "$src"
        (cd "$src" && apt-get source -qq "$package=$version" >/dev/null) || {
            echo "build-windows: apt-get source $package failed; is there a deb-src entry for bookworm?" >&2
            exit 1
        }
        touch "$src/.complete"
    fi
    find "$src" -mindepth 1 -maxdepth 1 -type d | head -1
}

build_libzip() {
    local zlib_source libzip_source work=$libzip_prefix.build
    # The binary package's version may carry a rebuild suffix (+b1) the source does not.
    zlib_source=$(fetch_source zlib "${zlib_package_version%+b*}")
    libzip_source=$(fetch_source libzip "${libzip_package_version%+b*}")
    log "building libzip $libzip_version for Windows"
    rm -rf "$work" "$libzip_prefix"
    # zlib only as a static library inside libzip's DLL: one DLL more to ship, not two.
    cmake -S "$zlib_source" -B "$work/zlib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/zlib-prefix" >/dev/null
    cmake --build "$work/zlib" --parallel "$jobs" --target zlibstatic >/dev/null
    mkdir -p "$work/zlib-prefix/lib" "$work/zlib-prefix/include"
    cp "$work/zlib/libzlibstatic.a" "$work/zlib-prefix/lib/"
    cp "$work/zlib/zconf.h" "$zlib_source/zlib.h" "$work/zlib-prefix/include/"
    cmake_for_windows "$libzip_source" "$work/libzip" "$libzip_prefix" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF \
        -DZLIB_INCLUDE_DIR="$work/zlib-prefix/include" \
        -DZLIB_LIBRARY="$work/zlib-prefix/lib/libzlibstatic.a"
    rm -rf "$work"
    touch "$libzip_prefix/.complete"
}

# --- uchardet (the window's code-page hint) from Debian's uchardet source package -------------
uchardet_package_version=$(dpkg-query -W -f='${Version}' libuchardet-dev)  # e.g. 0.0.7-1
uchardet_prefix=$cache/uchardet-${uchardet_package_version%%-*}-$(key_of \
    "$uchardet_package_version" "$compiler_version")

build_uchardet() {
    local source work=$uchardet_prefix.build
    source=$(fetch_source uchardet "${uchardet_package_version%+b*}")
    log "building uchardet ${uchardet_package_version%%-*} for Windows"
    rm -rf "$work" "$uchardet_prefix"
    # A static library linked into norvast.exe: no DLL more to ship.
    cmake_for_windows "$source" "$work" "$uchardet_prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC=ON -DBUILD_BINARY=OFF
    rm -rf "$work"
    touch "$uchardet_prefix/.complete"
}

# One build of each cached library at a time; runs that find it built do not wait for others.
build_once() {
    local prefix=$1 build=$2
    [[ -f $prefix/.complete ]] && return
    exec 9>"$prefix.lock"
    flock 9
    [[ -f $prefix/.complete ]] || "$build"
    exec 9>&-
}
build_once "$qt_prefix" build_qt
build_once "$gtest_prefix" build_gtest
build_once "$libzip_prefix" build_libzip
build_once "$uchardet_prefix" build_uchardet
((deps_only)) && exit 0

# --- Norvast ----------------------------------------------------------------------------------
mingw_runtime=(/usr/lib/gcc/$triple/*-posix /usr/$triple/lib)
prefixes="$qt_prefix;$gtest_prefix;$libzip_prefix;$uchardet_prefix"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DNORVAST_WINDOWS_PREFIXES="$prefixes" -DCMAKE_PREFIX_PATH="$prefixes" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/$build_dir/wine-run.sh" \
    -DNORVAST_WINDOW_TESTS=OFF >/dev/null

# How the tests start a Windows program: wine in a prefix of the cache, finding the Qt and
# mingw runtime DLLs on its PATH. Output goes to pipes or files (wine writing to /dev/null is
# many times slower).
wine_path=$(printf 'Z:%s;' "$qt_prefix/bin" "$libzip_prefix/bin" "${mingw_runtime[@]}" | tr / '\\')
cat >"$build_dir/wine-env.sh" <<ENV
export WINEPREFIX='$cache/wineprefix'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
export WINEPATH='${wine_path%;}'
ENV
cat >"$build_dir/wine-run.sh" <<RUN
#!/bin/sh
. '$root/$build_dir/wine-env.sh'
exec wine "\$@"
RUN
chmod +x "$build_dir/wine-run.sh"

cmake --build "$build_dir" --parallel "$jobs"

# --- The folder, zip and installer for Windows machines without Qt ----------------------------
dist=$build_dir/norvast-windows
rm -rf "$dist" "$dist.zip"
mkdir -p "$dist/platforms" "$dist/styles"
cp "$build_dir/src/norvast.exe" "$build_dir/src/norvast-cli.exe" \
    "$qt_prefix"/bin/Qt6{Core,Gui,Widgets}.dll "$libzip_prefix"/bin/libzip.dll "$dist/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$qt_prefix"/plugins/styles/*.dll "$dist/styles/" 2>/dev/null || rmdir "$dist/styles"
# Qt's own texts (the open dialog, the views' menus) in the system's language: Debian's
# catalogues, built from the qt6-translations source of the same Qt version.
mkdir -p "$dist/translations"
cp /usr/share/qt6/translations/qtbase_*.qm "$dist/translations/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(find "${mingw_runtime[@]}" -maxdepth 1 -name "$dll" | head -1)" "$dist/"
done
# The licences, and the notices of what is bundled, which name the exact Qt sources.
translations_version=$(dpkg-query -W -f='${Version}' qt6-translations-l10n)
for source in "qt6-base source package, version $qt_package_version" \
    "qt6-translations source package, version $translations_version" \
    "uchardet source package, version $uchardet_package_version"; do
    # The version as a whole word: 6.4.2-1 is not 6.4.2-10.
    grep -qE "$(sed 's/[.+]/\\&/g' <<<"$source")([^-+.~0-9A-Za-z]|$)" "$root/THIRD-PARTY-NOTICES" || {
        echo "build-windows: THIRD-PARTY-NOTICES does not name the source used ($source): update it" >&2
        exit 1
    }
done
cp "$root/LICENSE" "$root/THIRD-PARTY-NOTICES" "$dist/"
find "$dist" \( -name '*.exe' -o -name '*.dll' \) -exec $triple-strip --strip-unneeded {} +
(cd "$build_dir" && cmake -E tar cf norvast-windows.zip --format=zip norvast-windows)
log "$build_dir/norvast-windows.zip: $(du -h "$dist.zip" | cut -f1)"
scripts/make-windows-installer.sh "$build_dir"
