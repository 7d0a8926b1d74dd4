# Sourced by play.sh and test.sh: installs the Debian packages a task needs when they are missing.
# As root it runs apt-get; as another user it prints the one command to run and stops.

build_packages="g++ cmake ninja-build pkg-config libgl-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri"
test_packages="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev libx11-dev xvfb xdotool imagemagick
    x11-utils xserver-xorg-core xserver-xorg-video-dummy desktop-file-utils groff-base
    pybind11-dev python3-dev python3-numpy python3-matplotlib python3-pytest python3-tqdm python3-distributed python3-pandas
    python3-venv python3-setuptools python3-wheel python3-build python3-mypy dpkg-dev lintian"
headless_packages="xvfb xdotool imagemagick x11-utils"

# ensure_packages PACKAGE...: returns 0 once all are installed.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" != 0 ]; then
        echo "Missing packages. Run as root: apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
