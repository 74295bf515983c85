#!/usr/bin/env bash
# Builds the .deb and checks it with the Debian tools that are installed; a tool that
# is missing is reported as skipped. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-shlibdeps >/dev/null || { echo "skipped: dpkg-dev is not installed"; exit 77; }

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/mirel_*.deb)
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies from dpkg-shlibdeps"
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/mirel usr/share/mirel/main.tex usr/share/man/man1/mirel.1.gz \
         usr/share/applications/org.example.mirel.desktop \
         usr/share/metainfo/org.example.mirel.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.example.mirel.svg \
         usr/share/icons/hicolor/16x16/apps/org.example.mirel.png \
         usr/share/icons/hicolor/256x256/apps/org.example.mirel.png; do
  [ -f "$work/root/$f" ] || fail "$f missing from the package"
done
grep -qx 'Exec=/usr/bin/mirel -Embedding' "$work/root/usr/share/dbus-1/services/mirel.MirelApp.service" ||
  fail "activation file does not name /usr/bin/mirel"

if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian"
else echo "skipped: lintian"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.mirel.metainfo.xml" || fail "appstreamcli"
else echo "skipped: appstreamcli"; fi
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$work/root/usr/share/applications/org.example.mirel.desktop") || fail "desktop-file-validate: $out"
  ! grep -qE '(error|warning):' <<<"$out" || fail "desktop-file-validate: $out"
else echo "skipped: desktop-file-validate"; fi
echo ok
