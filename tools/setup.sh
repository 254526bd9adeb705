# Shared set-up of ./run, ./test and ./benchmark: sourced, not run.
# Installs the Debian packages the project needs, then configures and builds into $BUILD_DIR.

VELMORA_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libqt6sql6-sqlite qt6-webengine-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri
    libcpp-httplib-dev libssl-dev
    sqlite3 libsqlite3-dev libgmp-dev
    xvfb xauth xdotool x11-apps imagemagick fonts-dejavu-core openbox
    dbus dbus-x11 at-spi2-core python3-pyatspi
    # Debian's screen reader: a test listens to what it says while a trade is done by keyboard
    orca
    clang libclang-rt-14-dev clang-format
    locales
    librsvg2-bin desktop-file-utils appstream
    dpkg-dev file openbox
    qt6ct
    qt6-l10n-tools
    qt6-tools-dev
    qt6-translations-l10n
)

# Locales the tests run under: a comma locale proves the figures keep their "." whatever the regional settings.
VELMORA_LOCALES=(de_DE.UTF-8)

velmora_missing_packages() {
    local pkg status
    for pkg in "${VELMORA_PACKAGES[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || printf '%s\n' "$pkg"
    done
}

velmora_install_packages() {
    velmora_install_debs && velmora_generate_locales
}

velmora_generate_locales() {
    local name missing=()
    for name in "${VELMORA_LOCALES[@]}"; do
        # locale -a lists de_DE.UTF-8 as de_DE.utf8
        locale -a 2>/dev/null | grep -qix "${name/UTF-8/utf8}" || missing+=("$name")
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing locales: ${missing[*]}" >&2
        echo "Generate them as root, then run this command again:" >&2
        for name in "${missing[@]}"; do
            echo "  sudo localedef -i ${name%%.*} -f UTF-8 $name" >&2
        done
        return 1
    fi
    for name in "${missing[@]}"; do
        echo "Generating locale $name"
        localedef -i "${name%%.*}" -f UTF-8 "$name" || return 1
    done
}

velmora_install_debs() {
    local missing
    mapfile -t missing < <(velmora_missing_packages)
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them as root, then run this command again:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q || return 1
    apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
}

# velmora_build BUILD_DIR [extra cmake arguments...]
velmora_build() {
    local dir=$1
    shift
    if [[ ! -f "$dir/build.ninja" ]]; then
        cmake -S "$VELMORA_ROOT" -B "$dir" -G Ninja "$@" || return 1
    elif (($# > 0)); then
        cmake "$dir" "$@" >/dev/null || return 1
    fi
    cmake --build "$dir" --parallel "$(nproc)" || return 1
}
