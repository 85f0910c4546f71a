#!/usr/bin/env bash
# The .deb that `make package` builds: declared dependencies, the layout once unpacked, and a program that runs
# from there and looks for its data files where the package puts them.
set -euo pipefail
source "$1"
scratch=$2
source "$(dirname "$0")/layout.sh"

rm -rf "$scratch"
mkdir -p "$scratch/root"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch/out"/tidewisp_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one tidewisp_*.deb in $scratch/out"; exit 1; }
deb=${debs[0]}

failures=0
fail() {
  echo "$*"
  failures=1
}

[[ $(dpkg-deb -f "$deb" Package) == tidewisp ]] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Version) == "$project_version" ]] || fail "package version: $(dpkg-deb -f "$deb" Version)"
# Dependencies come from the libraries the binaries link, plus the run-time plugins dpkg-shlibdeps cannot see.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins fonts-ipafont-gothic qt6-translations-l10n; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

dpkg -x "$deb" "$scratch/root"
prefix="$scratch/root$install_prefix"
check_layout "$prefix" || failures=1

# Installed files are root's and world-readable, whatever the umask of the build.
if find "$scratch/root" -type f ! -perm -0444 | grep -q .; then
  fail "files not readable by everyone: $(find "$scratch/root" -type f ! -perm -0444)"
fi

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/$bindir/tidewisp" --version) ||
  fail "tidewisp --version failed from the unpacked package"
[[ $version == "Tidewisp $version_text" ]] || fail "tidewisp --version printed: $version"

# The program looks for sss.ico and twhlp/ beside itself, then in the data folder compiled into it. Installed, only
# the second can hold them, so it must be the very folder the package fills.
datafolder="$install_prefix/$datadir/tidewisp"
if ! { strings -a "$prefix/$bindir/tidewisp"; strings -a -e l "$prefix/$bindir/tidewisp"; } | grep -qxF "$datafolder"; then
  fail "tidewisp does not look in $datafolder, where the package puts its data files"
fi
exit "$failures"
