# Sourced by the install scripts (run as root on Debian 12).

# Installs with apt-get those of PACKAGE... that are not installed. The package lists are
# refreshed first, and also when REFRESH is 1 although nothing is missing (new entries).
#   install_missing REFRESH PACKAGE...
install_missing() {
    local refresh=$1 missing=() package
    shift
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    export DEBIAN_FRONTEND=noninteractive
    if ((refresh || ${#missing[@]})); then
        apt-get update
    fi
    if ((${#missing[@]})); then
        apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# Makes the UTF-8 locale of LANGUAGE_TERRITORY (ko_KR) unless glibc has it already.
#   add_utf8_locale LANGUAGE_TERRITORY
add_utf8_locale() {
    locale -a 2>/dev/null | grep -qix "$1.utf-\?8" || localedef -i "$1" -f UTF-8 "$1.UTF-8"
}
