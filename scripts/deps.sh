#!/usr/bin/env bash
# Installs the Debian packages that are missing for the build. Sourced by run.sh and test.sh.
# Usage: qel_install_deps PACKAGE...
qel_install_deps() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What every build needs.
QEL_BUILD_PACKAGES=(build-essential cmake ninja-build ccache pkg-config libfreetype-dev fonts-dejavu-core fonts-unifont
                    libwxgtk3.2-dev libgtk-3-dev libpng-dev zlib1g-dev libqrencode-dev)
# What only the tests and benchmarks need. The shell's end-to-end test runs the window in a
# virtual X display (xvfb-run needs xauth), drives it with xdotool, reads its pictures with
# ImageMagick and its window hints with xprop (x11-utils). Boost.Math is the numeric oracle of
# the calculus and distribution tests. zbar reads the help link's QR code back.
# python3 is the output oracle of the Python interpreter's random-program test.
QEL_TEST_PACKAGES=(libgtest-dev libbenchmark-dev libgmp-dev libintelrdfpmath-dev libboost-math-dev
                   xvfb xauth xdotool imagemagick x11-utils libzbar-dev lld python3)
