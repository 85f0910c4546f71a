#!/usr/bin/env bash
# The desktop entries and the AppStream metadata pass the freedesktop validators, warnings included.
set -uo pipefail
source "$1"

failures=0
for entry in "$packaging_build_dir/$appstream_id.desktop" "$packaging_source_dir/autostart/$appstream_id.desktop"; do
  # desktop-file-validate exits 0 on warnings; any output at all is a finding.
  report=$(desktop-file-validate --no-hints "$entry" 2>&1)
  if [[ $? -ne 0 || -n $report ]]; then
    echo "$report"
    failures=1
  fi
done

if ! appstreamcli validate --no-net --strict "$packaging_build_dir/$appstream_id.metainfo.xml"; then
  failures=1
fi

# The version details the Windows build kept in its version resource, where Linux keeps them.
comment='透明クロック。残り日数時間表示機能搭載。'
for needle in "X-Quillora-CompanyName=Quillora" "X-Quillora-FileVersion=$project_version" \
  "X-Quillora-ProductVersion=$version_text" "Comment[ja]=$comment" "Categories=Utility;Clock;"; do
  if ! grep -qxF "$needle" "$packaging_build_dir/$appstream_id.desktop"; then
    echo "desktop entry lacks: $needle"
    failures=1
  fi
done
for needle in "<release version=\"$project_version\"" "<developer_name>Quillora</developer_name>" \
  "<summary xml:lang=\"ja\">$comment</summary>" "$version_text"; do
  if ! grep -qF "$needle" "$packaging_build_dir/$appstream_id.metainfo.xml"; then
    echo "metainfo lacks: $needle"
    failures=1
  fi
done
# The screenshots are published from docs/screenshots/; a renamed picture would leave a dead link.
while read -r url; do
  if [[ $url != "$screenshots_url"* || ! -f $source_dir/docs/screenshots/${url#"$screenshots_url"} ]]; then
    echo "screenshot not in docs/screenshots/: $url"
    failures=1
  fi
done < <(grep -o '<image>[^<]*</image>' "$packaging_build_dir/$appstream_id.metainfo.xml" | sed 's/<[^>]*>//g')
exit "$failures"
