#!/usr/bin/env bash
# The .debs that `make package` builds (the clock with Wardpage's host, and Wardpage's library): declared
# dependencies, Debian's checker, the layout once unpacked, and a program that runs from there and looks for its data
# files where the package puts them.
set -euo pipefail
source "$1"
scratch=$2
source "$(dirname "$0")/layout.sh"

rm -rf "$scratch"
mkdir -p "$scratch/root"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$scratch/out/tidewisp_${project_version}_$(dpkg --print-architecture).deb
library_deb=$scratch/out/libwardpage1_${project_version}_$(dpkg --print-architecture).deb
for package in "$deb" "$library_deb"; do
  [[ -f $package ]] || { echo "cpack did not make $package: $(ls "$scratch/out")"; exit 1; }
done

failures=0
fail() {
  echo "$*"
  failures=1
}

[[ $(dpkg-deb -f "$deb" Version) == "$project_version" ]] || fail "package version: $(dpkg-deb -f "$deb" Version)"
# Dependencies come from the libraries the binaries link, plus what is loaded at run time and dpkg-shlibdeps cannot
# see: Qt's X11 plugin, a Japanese font, the sound libraries the clock loads when a sound is near, and Wardpage's
# library for the host.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins fonts-ipafont-gothic qt6-translations-l10n \
  libcanberra0 libsndfile1 "libwardpage1 (= $project_version)"; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
# The library's package: found by its soname for packages built against it, and the linker cache kept by a trigger.
[[ $(dpkg-deb -f "$library_deb" Depends) == *libsodium* ]] || fail "libwardpage1 does not depend on libsodium"
[[ $(dpkg-deb --ctrl-tarfile "$library_deb" | tar -xOf - ./shlibs) == "libwardpage 1 libwardpage1 (= $project_version)" ]] ||
  fail "libwardpage1's shlibs file does not name it"

# Debian's own checker: no error and no warning. --allow-root: CI builds and checks as root.
if ! report=$(lintian --allow-root --fail-on error,warning "$deb" "$library_deb" 2>&1) || [[ -n $report ]]; then
  fail "lintian: $report"
fi

dpkg -x "$deb" "$scratch/root"
dpkg -x "$library_deb" "$scratch/root"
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
