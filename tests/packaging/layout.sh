# Shared by the install and the package tests: checks an installed tree below one prefix.
# Expects the variables of packaging_env.sh. Prints every problem, returns non-zero if there was one.

icon_sizes=(16 22 24 32 48 64 128 256)

check_layout() {
  local prefix=$1 failures=0 size path

  local expected=(
    "$bindir/tidewisp"
    "$datadir/applications/$appstream_id.desktop"
    "$datadir/metainfo/$appstream_id.metainfo.xml"
    "$datadir/icons/hicolor/scalable/apps/tidewisp.svg"
    "$datadir/tidewisp/autostart/$appstream_id.desktop"
    "$datadir/tidewisp/sss.ico"
    "$datadir/tidewisp/twhlp/index.htm"
    "$bindir/wardpage-host"
    "$mandir/man1/tidewisp.1.gz"
    "$mandir/man1/wardpage-host.1.gz"
    "$datadir/doc/tidewisp/copyright"
    "$datadir/doc/libwardpage1/changelog.gz"
  )
  for size in "${icon_sizes[@]}"; do
    expected+=("$datadir/icons/hicolor/${size}x${size}/apps/tidewisp.png")
  done

  for path in "${expected[@]}"; do
    if [[ ! -f $prefix/$path ]]; then
      echo "missing: $prefix/$path"
      failures=1
    fi
  done
  if [[ ! -x $prefix/$bindir/tidewisp ]]; then
    echo "not executable: $prefix/$bindir/tidewisp"
    failures=1
  fi

  # The host finds the library by its versioned name; the unversioned link would be for building against it.
  if [[ ! -e $prefix/$libdir/libwardpage.so.1 ]]; then
    echo "missing: $prefix/$libdir/libwardpage.so.1"
    failures=1
  fi
  if [[ -e $prefix/$libdir/libwardpage.so || -L $prefix/$libdir/libwardpage.so ]]; then
    echo "installed, but belongs to no package: $prefix/$libdir/libwardpage.so"
    failures=1
  fi

  # A PNG of the wrong size is silently scaled by icon themes and looks blurred.
  for size in "${icon_sizes[@]}"; do
    path="$prefix/$datadir/icons/hicolor/${size}x${size}/apps/tidewisp.png"
    if [[ -f $path ]] && ! file -b "$path" | grep -q "PNG image data, $size x $size,"; then
      echo "wrong icon size: $path: $(file -b "$path")"
      failures=1
    fi
  done

  # Starting with the session is opt-in: nothing may land in the system-wide autostart folder.
  if [[ -e $prefix/etc/xdg/autostart || -e $prefix/../etc/xdg/autostart ]]; then
    echo "the package enables autostart for everyone"
    failures=1
  fi
  return "$failures"
}
