#!/usr/bin/env bash
# Makes the Debian package of Invest (build/package/invest_*.deb): installs what packaging needs,
# builds, packages with CPack, and refuses a package that would not install and run (see
# scripts/check_package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
rm -rf build/package
cpack --config build/CPackConfig.cmake -B build/package >build/package.log 2>&1 || {
  cat build/package.log
  exit 1
}
deb="$(ls build/package/invest_*.deb)"
bash scripts/check_package.sh "$deb"
echo "The package: $deb (install it with: apt install ./$deb)"
