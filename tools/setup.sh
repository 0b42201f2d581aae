# Shared set-up of run.sh and test.sh: installs the Debian packages that the build and the tests
# need when they are missing. Sourced, not run.

HOFBLICK_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev clang libclang-rt-dev
                   libxlsxwriter-dev rapidjson-dev pkg-config python3 python3-xlrd python3-openpyxl
                   python3-jsonschema jq time
                   # the German locale that the window's tests run under
                   locales
                   # the Python module and its tests
                   pybind11-dev python3-dev python3-pandas python3-pytest
                   # the install and package test
                   dpkg-dev file desktop-file-utils xdg-utils shared-mime-info
                   libfile-mimeinfo-perl man-db groff-base bsdextrautils)

hofblick_missing_packages() {
    local missing=()
    local p
    for p in "${HOFBLICK_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]}"
}

hofblick_install_packages() {
    local missing
    missing=$(hofblick_missing_packages)
    [ -z "$missing" ] && return 0
    echo "Installing missing packages: $missing" >&2
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "Please install these Debian packages and run the command again: $missing" >&2
            return 1
        fi
    fi
    # shellcheck disable=SC2086
    $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >&2 ||
        { echo "Installing failed; please install: $missing" >&2; return 1; }
}

# Makes the locale de_DE.UTF-8 available, under which the window's tests run too: when `locale -a`
# does not list it, it is enabled in /etc/locale.gen and generated with locale-gen (package
# locales).
hofblick_ensure_german_locale() {
    if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
        return 0
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "Please generate the locale de_DE.UTF-8 (locale-gen) and run the command again" >&2
            return 1
        fi
    fi
    echo "Generating the locale de_DE.UTF-8" >&2
    if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo "de_DE.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >&2 || { echo "Generating the locale de_DE.UTF-8 failed" >&2; return 1; }
}

# configure_and_build BUILD_DIR [cmake options...]
hofblick_build() {
    local dir=$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$HOFBLICK_ROOT" -B "$dir" -G Ninja "$@" >&2 || return 1
    fi
    cmake --build "$dir" >&2
}
