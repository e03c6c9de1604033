#!/usr/bin/env bash
# Builds the Windows package from Debian's packages and sources: MinGW-w64 (posix threads), Qt 6.4.2
# and the libraries the programs link, cross-built into a cache that later runs reuse, then the
# project itself and dist/Qiv-Tesk-<version>-win64.zip. Tests run under Wine.
#
#   scripts/windows.sh            everything: packages, sources, Qt and libraries, project, zip
#   scripts/windows.sh deps       packages, sources, Qt and the libraries only (the long part)
#   scripts/windows.sh test [ARGS] cross-builds the project and runs its tests under wine64
#                                 (ARGS go to ctest, e.g. -R tst_textcodec)
#   scripts/windows.sh compare    the command lines under Wine against the Linux build's
#   scripts/windows.sh screenshot the window under Wine on a demo installation: docs/windows-wine*.png
#
# QIVTESK_QT_MINGW=DIR uses a Qt for x86_64-w64-mingw32 installed in DIR (built elsewhere)
# instead of the cache. The cache is ${XDG_CACHE_HOME:-$HOME/.cache}/qiv-tesk/mingw64.
# Heavy steps run under nice -n 19 (QIVTESK_NICE) so a shared machine stays usable.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

cache="${XDG_CACHE_HOME:-$HOME/.cache}/qiv-tesk/mingw64"
qt_version=6.4.2
qt_prefix="${QIVTESK_QT_MINGW:-$cache/qt-$qt_version}"
deps_prefix="$cache/deps"
src="$cache/src"
jobs="${JOBS:-2}"
target=x86_64-w64-mingw32
heavy=(nice -n "${QIVTESK_NICE:-19}")

log() { echo "windows.sh: $*"; }

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          mingw-w64-x86-64-dev libz-mingw-w64-dev wine64 xvfb xauth dpkg-dev cmake ninja-build
          pkg-config perl python3 zip unzip qt6-base-dev qt6-base-dev-tools qt6-charts-dev
          qt6-translations-l10n autoconf automake libtool gettext flex bison tcl socat)
# Only for the screenshot: a Chinese font for Wine's windows, and the X tools that take the picture.
screenshot_packages=(x11-apps imagemagick xdotool fonts-wqy-microhei)

# Installs the given packages (by default the build's) that are missing.
install_packages()
{
    local missing=() p wanted=("$@")
    ((${#wanted[@]})) || wanted=("${packages[@]}")
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    local as_root=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || {
            echo "Missing packages: ${missing[*]}; install them as root:" >&2
            echo "    apt-get install ${missing[*]}" >&2
            exit 1
        }
        as_root=(sudo)
    fi
    log "installing ${missing[*]}"
    apt_retry "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    apt_retry "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Another apt run (unattended upgrades, a second script) holds the lock for a while: wait for it.
apt_retry()
{
    local try
    for try in $(seq 1 30); do
        "$@" && return 0
        log "apt failed (locked?), trying again in 20 s ($try/30)"
        sleep 20
    done
    return 1
}

# apt-get source needs deb-src lines; a machine without them gets Debian's main archive in a
# sources file of this script's own.
ensure_deb_src()
{
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local file=/etc/apt/sources.list.d/qiv-tesk-deb-src.sources as_root=()
    ((EUID == 0)) || as_root=(sudo)
    log "no deb-src entry on this machine: adding Debian's bookworm source archive in $file"
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
        'Suites: bookworm bookworm-updates' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        "${as_root[@]}" tee "$file" >/dev/null
    apt_retry "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# Unpacks Debian's source package $1 into $src/$1 (once). Prints the unpacked folder.
fetch_source()
{
    local pkg=$1
    mkdir -p "$src/$pkg"
    local dir
    dir=$(find "$src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
    if [[ -z "$dir" ]]; then
        if ! (cd "$src/$pkg" && apt-get source -qq "$pkg" >&2); then
            rm -rf "${src:?}/$pkg"
            return 1
        fi
        dir=$(find "$src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
    fi
    echo "$dir"
}

# A CMake toolchain for the cross compiler, shared by the Qt modules and the libraries.
write_toolchain()
{
    mkdir -p "$cache"
    cp "$top/cmake/mingw-w64.cmake" "$cache/toolchain.cmake"
}

qt_common_args()
{
    echo -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
}

# Debian's qtbase source leaves out the Wintab headers (their licence forbids changes), so the
# Windows platform plugin is built without Wintab tablets; pens still work through Windows' own
# pointer messages. Idempotent.
patch_wintab()
{
    local win="$1/src/plugins/platforms/windows"
    [[ -e "$1/src/3rdparty/wintab/wintab.h" ]] && return 0
    sed -i 's/CONDITION QT_FEATURE_tabletevent$/CONDITION OFF/' "$win/CMakeLists.txt" \
        "$win/../direct2d/CMakeLists.txt"
    sed -i 's|^#if QT_CONFIG(tabletevent)$|#if 0 // no Wintab|' "$win/qwindowscontext.cpp"
    sed -i 's|^#  include "qwindowstabletsupport.h"$|// no Wintab|' "$win/qwindowspointerhandler.cpp"
}

build_qtbase()
{
    [[ -f "$qt_prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]] && return 0
    local dir
    dir=$(fetch_source qt6-base)
    patch_wintab "$dir"
    log "building qtbase $qt_version for $target into $qt_prefix (most of an hour on 2 cores)"
    # shellcheck disable=SC2046
    "${heavy[@]}" cmake -S "$dir" -B "$cache/build-qtbase" $(qt_common_args) \
        -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_icu=OFF \
        -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
        -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF \
        -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF \
        -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_sql_odbc=OFF
    "${heavy[@]}" cmake --build "$cache/build-qtbase" -j"$jobs"
    cmake --install "$cache/build-qtbase"
}

# Optional: the window goes without its chart when Debian's qt6-charts source cannot be fetched.
build_qtcharts()
{
    [[ -f "$qt_prefix/lib/cmake/Qt6Charts/Qt6ChartsConfig.cmake" ]] && return 0
    local dir
    if ! dir=$(fetch_source qt6-charts); then
        log "the qt6-charts source cannot be fetched: building without Qt Charts (no chart window)"
        return 0
    fi
    log "building qtcharts $qt_version for $target"
    "${heavy[@]}" "$qt_prefix/bin/qt-cmake" -S "$dir" -B "$cache/build-qtcharts" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    "${heavy[@]}" cmake --build "$cache/build-qtcharts" -j"$jobs"
    cmake --install "$cache/build-qtcharts"
}

# SQLite as one DLL: the amalgamation is generated with the host's tools, then compiled for the
# target. Both the project and the Qt driver link it.
build_sqlite()
{
    [[ -f "$deps_prefix/bin/sqlite3.dll" && -f "$deps_prefix/lib/pkgconfig/sqlite3.pc" ]] && return 0
    local dir work="$cache/build-sqlite"
    dir=$(fetch_source sqlite3)
    log "building SQLite for $target into $deps_prefix"
    rm -rf "$work" && mkdir -p "$work" "$deps_prefix"/{bin,lib,include,lib/pkgconfig}
    (cd "$work" && "${heavy[@]}" "$dir/configure" --disable-tcl >/dev/null &&
        "${heavy[@]}" make -s sqlite3.c >/dev/null)
    "${heavy[@]}" $target-gcc-posix -O2 -shared -o "$deps_prefix/bin/sqlite3.dll" \
        -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
        -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_FTS5 \
        -DSQLITE_ENABLE_JSON1 -DSQLITE_SECURE_DELETE -DSQLITE_MAX_VARIABLE_NUMBER=250000 \
        "$work/sqlite3.c" -Wl,--out-implib,"$deps_prefix/lib/libsqlite3.dll.a"
    cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$deps_prefix/include/"
    local version
    version=$(cat "$dir/VERSION")
    printf '%s\n' "prefix=$deps_prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' \
        '' 'Name: SQLite' 'Description: SQL database engine' "Version: $version" \
        'Libs: -L${libdir} -lsqlite3' 'Cflags: -I${includedir}' >"$deps_prefix/lib/pkgconfig/sqlite3.pc"
}

# libsodium checks update signatures; Debian's source builds for the target with its own configure.
build_sodium()
{
    [[ -f "$deps_prefix/bin/libsodium-23.dll" && -f "$deps_prefix/lib/pkgconfig/libsodium.pc" ]] && return 0
    local dir work="$cache/build-sodium"
    dir=$(fetch_source libsodium)
    log "building libsodium for $target into $deps_prefix"
    rm -rf "$work" && mkdir -p "$work"
    # Debian's source leaves configure to be generated.
    [[ -x "$dir/configure" ]] || (cd "$dir" && autoreconf -fi >/dev/null 2>&1)
    (cd "$work" && "${heavy[@]}" "$dir/configure" --host=$target --prefix="$deps_prefix" \
        --disable-static --enable-shared CC=$target-gcc-posix >/dev/null &&
        "${heavy[@]}" make -s -j"$jobs" >/dev/null && make -s install >/dev/null)
}

build_qt()
{
    if [[ -n "${QIVTESK_QT_MINGW:-}" ]]; then
        [[ -f "$qt_prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]] || {
            echo "QIVTESK_QT_MINGW=$qt_prefix holds no Qt 6 for MinGW" >&2
            exit 1
        }
        return 0
    fi
    build_qtbase
    build_qtcharts
}

# libmdb needs mdbtools' source; without it the Windows build refuses db.mdb files with a message.
check_mdbtools()
{
    if ! fetch_source mdbtools >/dev/null; then
        log "the mdbtools source cannot be fetched: the Windows build reads no db.mdb"
        return 0
    fi
    log "mdbtools' source is there, but its cross-build is not scripted yet: no db.mdb on Windows"
}

deps()
{
    install_packages
    ensure_deb_src
    write_toolchain
    build_sqlite
    build_sodium
    build_qt
    check_mdbtools
}

build_dir="${WIN_BUILD_DIR:-build-win}"
wine_bin=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver_bin=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# Everything the cross-built programs run with, as Windows paths through Wine's Z: drive.
wine_env()
{
    export WINEPREFIX="${WINEPREFIX:-$cache/wineprefix}" WINEDEBUG="${WINEDEBUG:--all}"
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
    WINEPATH="Z:$(tr / '\\' <<<"$top/$build_dir/bin")"
    export WINEPATH
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        log "making the Wine prefix $WINEPREFIX"
        "$wine_bin" wineboot --init >/dev/null 2>&1 || true
        "$wineserver_bin" -w 2>/dev/null || true
    fi
}

# Wine opens windows of its own (message windows) even for offscreen Qt: an X server to hold them.
start_xvfb()
{
    [[ -n "${DISPLAY:-}" ]] && return 0
    local n
    for n in $(seq 90 99); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
        trap 'exit 143' TERM INT
        sleep 1
        return 0
    done
    echo "no free X display for Xvfb" >&2
    exit 1
}

build_project()
{
    log "cross-building the project into $build_dir"
    local launcher=()
    command -v ccache >/dev/null &&
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    local werror=()
    [[ "${QIVTESK_WERROR:-0}" == 1 ]] && werror=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
    # pkg-config sees the target's libraries only, never the host's (the Linux libmdb); set for
    # these two commands alone, so the Linux build of the comparison still finds the host's.
    local target_pkg=(env PKG_CONFIG_LIBDIR="$deps_prefix/lib/pkgconfig" PKG_CONFIG_PATH=
                      QIVTESK_MINGW_PREFIXES="$qt_prefix;$deps_prefix")
    "${target_pkg[@]}" cmake -S . -B "$build_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
        -DCMAKE_PREFIX_PATH="$qt_prefix;$deps_prefix" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$top/scripts/wine-run.sh" \
        -DQIVTESK_BENCH=OFF -DBUILD_TESTING="${BUILD_TESTING:-ON}" "${launcher[@]}" "${werror[@]}" ${CMAKE_ARGS:-}
    "${target_pkg[@]}" "${heavy[@]}" cmake --build "$build_dir" -j"$jobs"
    deploy "$top/$build_dir/bin" tests
}

# The DLLs, plugins and translation beside the programs, as a user's folder holds them.
deploy()
{
    local to=$1 gcc_dir dll modules=(Core Gui Widgets Network Charts)
    # The build folder also runs the tests.
    [[ "${2:-}" == tests ]] && modules+=(Test)
    mkdir -p "$to"/{platforms,styles,tls,translations}
    for dll in "${modules[@]}"; do
        [[ -f "$qt_prefix/bin/Qt6$dll.dll" ]] && cp -u "$qt_prefix/bin/Qt6$dll.dll" "$to/"
    done
    cp -u "$deps_prefix/bin/sqlite3.dll" "$deps_prefix/bin/libsodium-23.dll" "$to/"
    gcc_dir=$(dirname "$($target-g++-posix -print-libgcc-file-name)")
    cp -u "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" "$to/"
    cp -u "/usr/$target/lib/libwinpthread-1.dll" "$to/"
    cp -u "$qt_prefix/plugins/platforms/"{qwindows,qoffscreen}.dll "$to/platforms/"
    cp -u "$qt_prefix/plugins/styles/"*.dll "$to/styles/"
    cp -u "$qt_prefix/plugins/tls/qschannelbackend.dll" "$to/tls/" 2>/dev/null || true
    # Qt's Chinese texts do not depend on the platform: Debian's file serves.
    cp -u /usr/share/qt6/translations/qtbase_zh_CN.qm "$to/translations/"
    # Qt finds its translations and plugins beside the programs.
    printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$to/qt.conf"
}

project_version()
{
    sed -n 's/^project(QivTesk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

make_zip()
{
    local version name stage
    version=$(project_version)
    name="Qiv-Tesk-$version-win64"
    stage="$top/$build_dir/zip/$name"
    rm -rf "$top/$build_dir/zip" && mkdir -p "$stage"
    # qiv-tesk-cli loads its network part and Access reader from beside itself.
    cp "$top/$build_dir/bin/"{Qiv-Tesk,qiv-tesk-cli,Rellix}.exe \
        "$top/$build_dir/bin/"qivtesk-{net,mdb}.dll "$stage/"
    deploy "$stage"
    # Symbols serve no user: the folder shrinks to about a third.
    find "$stage" \( -name '*.dll' -o -name '*.exe' \) -exec $target-strip --strip-unneeded {} +
    mkdir -p dist
    rm -f "dist/$name.zip"
    (cd "$top/$build_dir/zip" && zip -qr "$top/dist/$name.zip" "$name")
    log "made dist/$name.zip"
    unzip -l "dist/$name.zip"
}

run_tests()
{
    wine_env
    start_xvfb
    # A Wine server of our own, kept for the whole run: otherwise the first test to start one
    # hands it its output pipe, and CTest waits for that pipe until the test's time is up.
    "$wineserver_bin" -p -f </dev/null >/dev/null 2>&1 &
    local server_pid=$!
    "$wine_bin" cmd /c exit </dev/null >/dev/null 2>&1 || true
    local status=0 relay_pid
    export QIVTESK_WINE_BIN="$wine_bin"
    # Wine's Schannel cannot serve TLS: tst_https's plain server is served over TLS by a relay.
    local ports
    ports=$(python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(":".join(str(x.getsockname()[1]) for x in s))')
    export QIVTESK_TLS_RELAY=$ports
    socat "OPENSSL-LISTEN:${ports%%:*},bind=127.0.0.1,reuseaddr,fork,verify=0,cert=$top/tests/common/tls/server.pem,key=$top/tests/common/tls/server.key" \
        "TCP:127.0.0.1:${ports##*:}" </dev/null >/dev/null 2>&1 &
    relay_pid=$!
    log "running the tests under $wine_bin"
    # A test that hangs under Wine meets its own limit (300 s under Wine); the whole run has a budget too.
    # A failed test runs once more: once in a CI run, beside other work, a child program under Wine
    # was reported as crashed, which thirty runs since never showed again. Its output stays in the
    # log (with the reason the runner now prints); a failure that comes again fails the run.
    QT_QPA_PLATFORM=offscreen timeout "${WINE_TEST_SECONDS:-1800}" \
        ctest --test-dir "$build_dir" --output-on-failure --repeat until-pass:2 \
        -j"${TEST_JOBS:-2}" ${CTEST_ARGS:-} "$@" || status=$?
    # Ends what the tests left running in this script's own Wine prefix, then its server.
    "$wineserver_bin" -k 2>/dev/null || true
    kill "$server_pid" "$relay_pid" 2>/dev/null || true
    return "${status:-0}"
}

# The black-box command lines under Wine against the Linux build's, on copies of one installation.
compare()
{
    scripts/setup.sh Qiv-Tesk qiv-tesk-cli Rellix qivtesk-make-demo qivtesk-site >/dev/null
    wine_env
    start_xvfb
    local status=0
    QIVTESK_WINE="$wine_bin" QIVTESK_WIN_BIN="$top/$build_dir/bin" scripts/compare-windows.sh "$@" ||
        status=$?
    # Nothing of this prefix stays behind to hold the caller's output open.
    "$wineserver_bin" -k 2>/dev/null || true
    return "$status"
}

# One picture of the X display: windows with an alpha channel (Wine's dialogs) read black from the
# root, so each visible window is taken on its own and laid over the root's picture at its place.
shoot()
{
    local out=$1 work=$2 id X Y
    xwd -root -silent -display "$DISPLAY" | convert xwd:- "$work/root.png"
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y)=')"
        xwd -id "$id" -silent -display "$DISPLAY" 2>/dev/null | convert xwd:- "$work/w.png" 2>/dev/null ||
            continue
        convert "$work/root.png" "$work/w.png" -geometry "+$X+$Y" -composite "$work/root.png"
    done
    # The black of the empty display around the windows is cut off.
    convert "$work/root.png" -crop "${SHOT_GEOMETRY:-1280x1024+0+0}" +repage -trim +repage "$out"
    log "made $out"
}

# The window under Wine on a demo installation, beside the local site on 127.0.0.1, as a user sees
# it: docs/windows-wine.png asks whether to catch up; the answer is yes (Enter, as a keyboard user
# gives it): docs/windows-wine-caught-up.png shows the grid caught up, and once that notice is
# closed, docs/windows-wine-update.png the demo update offered.
# Needs the Windows build and the Linux tools.
screenshot()
{
    install_packages "${screenshot_packages[@]}"
    wine_env
    start_xvfb
    scripts/setup.sh qivtesk-make-demo qivtesk-site >/dev/null
    local lin="$top/${BUILD_DIR:-build}/bin" work home site_pid app_pid
    work=$(mktemp -d)
    home="$work/彩票 七星"
    "$lin/qivtesk-make-demo" "$home" >/dev/null
    "$lin/qivtesk-site" --make-key "$work/signing.key" >/dev/null
    "$lin/qivtesk-site" --home "$home" --configure --port 0 --backlog 5 --interval 10 \
        --updates "$work/updates" --sign-key "$work/signing.key" >"$work/site.log" 2>&1 &
    site_pid=$!
    for _ in $(seq 100); do grep -q '^serving' "$work/site.log" && break; sleep 0.1; done
    # The windows platform, as on a desktop: Wine draws through the X server.
    QT_QPA_PLATFORM= "$wine_bin" "$top/$build_dir/bin/Qiv-Tesk.exe" \
        --home "Z:$(tr / '\\' <<<"$home")" >"$work/app.log" 2>&1 &
    app_pid=$!
    sleep "${SHOT_SECONDS:-30}"
    mkdir -p docs
    shoot docs/windows-wine.png "$work"
    xdotool key Return
    sleep "${SHOT_AFTER_SECONDS:-30}"
    shoot docs/windows-wine-caught-up.png "$work"
    # The notice closed, the update check's offer follows.
    xdotool key Return
    sleep "${SHOT_AFTER_SECONDS:-30}"
    shoot docs/windows-wine-update.png "$work"
    kill "$app_pid" "$site_pid" 2>/dev/null || true
    wait "$app_pid" "$site_pid" 2>/dev/null || true
    rm -rf "$work"
}

# All of it is read before anything runs, so that editing this file never changes a running build.
main()
{
    case "${1:-all}" in
        packages) install_packages ;;
        sources)
            install_packages
            ensure_deb_src
            for p in qt6-base qt6-charts sqlite3 libsodium mdbtools; do
                fetch_source "$p" || log "the $p source cannot be fetched"
            done
            ;;
        qt)
            install_packages
            ensure_deb_src
            write_toolchain
            build_qt
            ;;
        deps) deps ;;
        all)
            deps
            build_project
            make_zip
            ;;
        build)
            build_project
            ;;
        zip)
            make_zip
            ;;
        test)
            shift
            deps
            build_project
            local status=0
            run_tests "$@" || status=$?
            # Only for the whole run: a chosen test (ctest arguments) is all that was asked.
            if (($# == 0)); then
                compare || status=$?
            fi
            return "$status"
            ;;
        compare)
            shift
            compare "$@"
            ;;
        screenshot)
            screenshot
            ;;
        sqlite)
            install_packages
            build_sqlite
            build_sodium
            ;;
        *)
            echo "usage: scripts/windows.sh [all|deps|build|zip|test [ctest args]|compare|screenshot]" >&2
            exit 2
            ;;
    esac
}

main "$@"
exit
