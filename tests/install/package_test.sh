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
chromium=usr/share/chromium/extensions/mirel
firefox="usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/tabrook@mirel.example.org"
for f in usr/bin/mirel usr/bin/mirel-native-host usr/share/mirel/main.tex \
         usr/share/man/man1/mirel.1.gz usr/share/man/man1/mirel-native-host.1.gz \
         usr/share/doc/mirel/copyright \
         usr/share/applications/org.example.mirel.desktop \
         usr/share/metainfo/org.example.mirel.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/org.example.mirel.svg \
         usr/share/icons/hicolor/16x16/apps/org.example.mirel.png \
         usr/share/icons/hicolor/256x256/apps/org.example.mirel.png \
         "$chromium"/{manifest.json,background.js,tabrook.js,page.js,add_to_TB.htm,del_from_TB.htm} \
         "$firefox"/{manifest.json,background.js,tabrook.js,page.js,add_to_TB.htm,del_from_TB.htm}; do
  [ -f "$work/root/$f" ] || fail "$f missing from the package"
done
# The window's and the link check's libraries, in the program's own library folder.
for f in mirel-window.so mirel-linkcheck.so; do
  compgen -G "$work/root/usr/lib/*/mirel/$f" >/dev/null || fail "usr/lib/<triplet>/mirel/$f missing from the package"
done
grep -qx 'Exec=/usr/bin/mirel -Embedding' "$work/root/usr/share/dbus-1/services/mirel.MirelApp.service" ||
  fail "activation file does not name /usr/bin/mirel"

# Each browser gets the extension made for it: Chromium's keeps its id by its key.
src=$(dirname "$0")/../../resources/browser
cmp -s "$src/manifest.chromium.json" "$work/root/$chromium/manifest.json" || fail "Chromium's manifest"
cmp -s "$src/manifest.firefox.json" "$work/root/$firefox/manifest.json" || fail "Firefox's manifest"
# The system-wide host manifests name the installed host and only our extension.
for m in etc/chromium/native-messaging-hosts etc/opt/chrome/native-messaging-hosts \
         usr/lib/mozilla/native-messaging-hosts; do
  f=$work/root/$m/mirel.native_host.json
  [ -f "$f" ] || fail "$m/mirel.native_host.json missing from the package"
  grep -q '"path": "/usr/bin/mirel-native-host"' "$f" || fail "$m: $(cat "$f")"
  case $m in
    usr/lib/mozilla/*) grep -q '"allowed_extensions": \["tabrook@mirel.example.org"\]' "$f" ;;
    *) grep -q '"allowed_origins": \["chrome-extension://fjkicnfokkhoignjdaflebkhngcdfbki/"\]' "$f" ;;
  esac || fail "$m allows another extension: $(cat "$f")"
done
# What lies in /etc is the administrator's, and a purge removes it.
dpkg-deb -e "$deb" "$work/control"
[ "$(sort "$work/control/conffiles")" = "$(printf '%s\n' /etc/chromium/native-messaging-hosts/mirel.native_host.json /etc/opt/chrome/native-messaging-hosts/mirel.native_host.json)" ] ||
  fail "conffiles: $(cat "$work/control/conffiles")"
grep -q '^License: GPL-3+' "$work/root/usr/share/doc/mirel/copyright" || fail "no licence in the copyright file"

# The installed program finds its window's library in its own library folder: the
# window opens (offscreen) and ends at its first paint, in folders of the test's own.
(cd "$work" && mkdir -p xdg-data xdg-config home &&
  env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_DATA_HOME="$work/xdg-data" \
    XDG_CONFIG_HOME="$work/xdg-config" QT_QPA_PLATFORM=offscreen MIREL_EXIT_AT_FIRST_PAINT=1 \
    timeout 60 "$work/root/usr/bin/mirel" >"$work/window.log" 2>&1) ||
  fail "the installed window did not open: $(cat "$work/window.log")"

# lintian with no configuration of the machine's or the user's, and never as root: it
# warns against that, and a root's setup is no user's. Run by root, it runs as nobody
# on a copy that nobody can read.
lint() {
  local args=(--no-cfg --pedantic --info --display-info --tag-display-limit 0 --fail-on error,warning)
  mkdir -p "$work/lint/home"
  if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    cp "$deb" "$work/lint/"
    chmod 755 "$work" "$work/lint"
    chmod 644 "$work/lint/$(basename "$deb")"
    chown nobody "$work/lint/home"
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
      env HOME="$work/lint/home" XDG_CONFIG_HOME="$work/lint/home/.config" \
      XDG_CACHE_HOME="$work/lint/home/.cache" lintian "${args[@]}" "$work/lint/$(basename "$deb")"
  else
    HOME="$work/lint/home" XDG_CONFIG_HOME="$work/lint/home/.config" \
      XDG_CACHE_HOME="$work/lint/home/.cache" lintian "${args[@]}" "$deb"
  fi
}
if command -v lintian >/dev/null; then
  # Pedantic, informational tags included: errors and warnings fail, and so does missing
  # relro or bindnow. Fortified functions are checked on mirel only: the host calls none
  # that fortify covers, so lintian notes it whatever the flags.
  out=$(lint 2>&1) || fail "lintian: $(grep -E '^[EW]: ' <<<"$out" || echo "$out")"
  ! grep -E '^[EWI]: .*(hardening-no-(relro|bindnow|pie)|hardening-no-fortify-functions \[usr/bin/mirel\])' <<<"$out" ||
    fail "lintian: $out"
else echo "skipped: lintian"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.mirel.metainfo.xml" || fail "appstreamcli"
else echo "skipped: appstreamcli"; fi
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$work/root/usr/share/applications/org.example.mirel.desktop") || fail "desktop-file-validate: $out"
  ! grep -qE '(error|warning):' <<<"$out" || fail "desktop-file-validate: $out"
else echo "skipped: desktop-file-validate"; fi
echo ok
