# Shared by tools/run and tools/test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSARINE_BUILD:-$ROOT/build}"
# ccache hits across clones of the project in other folders (CI builds a
# fresh clone): paths below the project are hashed relative to it.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

install_packages() {
    local wanted missing=()
    wanted=$(grep -hv '^#' "$@" | tr -s ' \n' '\n' | sed '/^$/d')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" = 0 ] || sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build_all() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${TESSARINE_BUILD_TYPE:-RelWithDebInfo}" "$@"
    cmake --build "$BUILD"
}
