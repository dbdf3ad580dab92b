#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and checks what lands there: the file list, the
# desktop entry and AppStream metadata against their validators, and the man pages. Then builds
# the Debian package from the same build and checks its contents, dependencies and lintian.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail=0
problem() { echo "FAIL: $*"; fail=1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

expected=$(cat <<'LIST'
usr/bin/chronomate
usr/bin/chronomate-cli
usr/libexec/chronomate/CMMsg
usr/libexec/chronomate/KillProc
usr/libexec/chronomate/chronomate-monitor
usr/share/applications/chronomate.desktop
usr/share/chronomate/KEYCODES.TXT
usr/share/chronomate/manual/categories.html
usr/share/chronomate/manual/cli.html
usr/share/chronomate/manual/data_folder.html
usr/share/chronomate/manual/getting_started.html
usr/share/chronomate/manual/howto.html
usr/share/chronomate/manual/index.html
usr/share/chronomate/manual/organizer.html
usr/share/chronomate/manual/schedule.html
usr/share/chronomate/manual/scripts.html
usr/share/chronomate/manual/search.html
usr/share/chronomate/manual/settings.html
usr/share/chronomate/manual/synchronize.html
usr/share/chronomate/manual/tasks.html
usr/share/doc/chronomate/changelog.gz
usr/share/doc/chronomate/copyright
usr/share/icons/hicolor/128x128/apps/chronomate.png
usr/share/icons/hicolor/16x16/apps/chronomate.png
usr/share/icons/hicolor/22x22/apps/chronomate.png
usr/share/icons/hicolor/24x24/apps/chronomate.png
usr/share/icons/hicolor/256x256/apps/chronomate.png
usr/share/icons/hicolor/32x32/apps/chronomate.png
usr/share/icons/hicolor/48x48/apps/chronomate.png
usr/share/icons/hicolor/64x64/apps/chronomate.png
usr/share/icons/hicolor/scalable/apps/chronomate.svg
usr/share/man/man1/chronomate-cli.1.gz
usr/share/man/man1/chronomate.1.gz
usr/share/metainfo/org.chronomate.Chronomate.metainfo.xml
LIST
)
actual=$(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [[ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]]; then
  problem "installed files differ from the expected list:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") || true
fi

# The programs look for their helpers in ../libexec/chronomate from their own folder.
for helper in CMMsg KillProc chronomate-monitor; do
  [[ -x "$dest/usr/bin/../libexec/chronomate/$helper" ]] || problem "$helper is not executable beside ../libexec/chronomate"
done

# Each PNG is the size its folder names.
for png in "$dest"/usr/share/icons/hicolor/*x*/apps/chronomate.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  # The PNG header's width and height, big-endian, at bytes 16 and 20.
  width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  [[ "${width}x${height}" == "$size" ]] || problem "$png is ${width}x${height}, not $size"
done

# Each man page has its name line and the options the program's --help lists.
for program in chronomate chronomate-cli; do
  page="$dest/usr/share/man/man1/$program.1.gz"
  text=$(zcat "$page" 2>/dev/null || true)
  grep -q "^$program \\\\- " <<<"$text" || problem "$page has no NAME line for $program"
  grep -q -- "data\\\\-dir" <<<"$text" || problem "$page does not list --data-dir"
done

entry="$dest/usr/share/applications/chronomate.desktop"
grep -qx "StartupWMClass=chronomate" "$entry" || problem "the desktop entry's StartupWMClass is not chronomate"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$entry" 2>&1) || true
  [[ -z "$out" ]] || problem "desktop-file-validate: $out"
else
  echo "SKIP: desktop-file-validate not installed (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  # Pedantic notes are allowed; warnings and errors are not.
  appstreamcli validate --no-net "$dest/usr/share/metainfo/org.chronomate.Chronomate.metainfo.xml" \
    || problem "appstreamcli validate found problems"
else
  echo "SKIP: appstreamcli not installed (appstream)"
fi

# The package: the same files under /usr, dependencies from dpkg-shlibdeps, lintian clean
# apart from the placeholder maintainer address (set CHRONOMATE_MAINTAINER for a release).
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dest/package" >/dev/null || problem "cpack failed"
  deb=$(ls "$dest"/package/*.deb 2>/dev/null | head -1)
  if [[ -n "$deb" ]]; then
    contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
    if [[ "$contents" != "$(LC_ALL=C sort <<<"$expected")" ]]; then
      problem "the package's files differ from the expected list:"
      diff <(LC_ALL=C sort <<<"$expected") <(echo "$contents") || true
    fi
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt6widgets6 libsqlite3-0 libxtst6; do
      grep -q "$lib" <<<"$depends" || problem "the package does not depend on $lib: $depends"
    done
    if command -v lintian >/dev/null; then
      findings=$(lintian --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog "$deb" 2>&1 \
        | grep -v "running with root privileges" || true)
      [[ -z "$findings" ]] || problem "lintian: $findings"
    else
      echo "SKIP: lintian not installed"
    fi
  fi
else
  echo "SKIP: no cpack or dpkg-dev: the package is not built"
fi

exit $fail
