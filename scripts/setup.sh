#!/usr/bin/env bash
# Installs, from Debian's packages, everything Invest needs to build, test and run.
# Safe to run again: packages already installed are skipped.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  libxlsxwriter-dev
  fonts-wqy-zenhei
  poppler-utils unzip
  file dpkg-dev desktop-file-utils appstream-util
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "正在安装 Debian 软件包：${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  echo "软件包已安装完毕。"
fi
