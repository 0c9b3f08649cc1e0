# Shared by the set-up scripts: installs missing Debian packages and names each step it takes.

say() { printf '\n==> %s\n' "$*"; }

apt_updated=no
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        say "Debian packages present: $*"
        return
    fi
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [ "$apt_updated" = no ]; then
        say "Updating the package lists (apt-get update)"
        $sudo apt-get update -q
        apt_updated=yes
    fi
    say "Installing missing Debian packages: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The German locale, for the tests that check the rate text under a German C library locale.
ensure_locale() {
    local want="$1"
    if locale -a 2>/dev/null | grep -qi "^${want%%.*}\.utf-\?8$"; then
        return
    fi
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    say "Generating the locale $want"
    $sudo sed -i "s/^# *\(${want} UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${want} UTF-8" /etc/locale.gen || echo "${want} UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
}

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libjpeg62-turbo-dev fonts-dejavu-core)
