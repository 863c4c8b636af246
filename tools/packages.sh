#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the app and the tests need, when
# any of them is missing. The one list of the project's packages.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev libqt6sql6-sqlite qt6-svg-dev qt6-multimedia-dev qt6-positioning-dev qt6-pdf-dev
    qt6-websockets-dev qt6-webengine-dev qt6-image-formats-plugins qt6-translations-l10n qtkeychain-qt6-dev qcoro-qt6-dev
    libsqlite3-dev libicu-dev libqrencode-dev libqpdf-dev libzxing-dev libphonenumber-dev libsodium-dev
    libcpp-httplib-dev libbenchmark-dev xvfb xauth libxcb1-dev poppler-utils clang-format
    fonts-noto-core fonts-noto-ui-core fonts-noto-color-emoji fonts-inter fonts-dejavu-core
    fonts-league-spartan fonts-material-design-icons-iconfont
    dbus-daemon
    libcups2-dev cups-daemon cups-client printer-driver-cups-pdf
    postgresql-15 libpq-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
