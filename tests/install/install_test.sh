#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed program, as root and as an
# unprivileged user where the test may switch users: the first start makes
# ~/.local/share/mirel with the supplied files and writes nothing beside the
# executable; a later start keeps the user's edits. The browser's files lie under the
# prefix; the installed program writes no per-user copies of them, and its -regserver
# takes away those a portable copy wrote.
# Usage: install_test.sh BUILD_DIR BOOKMARK_FIXTURE
set -euo pipefail
build=$1
fixture=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(cmake --install "$build" --prefix "$prefix" 2>&1) || fail "cmake --install: $out"
! grep -q "Warning" <<<"$out" || fail "cmake --install warns: $out"
exe=$prefix/bin/mirel
cp "$fixture" "$work/bookmarks.html"
chmod 644 "$work/bookmarks.html"
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }

# The extension and the host manifests, system-wide under the prefix.
for f in "share/chromium/extensions/mirel/manifest.json" \
         "share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/tabrook@mirel.example.org/manifest.json" \
         lib/mozilla/native-messaging-hosts/mirel.native_host.json \
         etc/chromium/native-messaging-hosts/mirel.native_host.json \
         etc/opt/chrome/native-messaging-hosts/mirel.native_host.json; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
grep -qF "\"path\": \"$prefix/bin/mirel-native-host\"" "$prefix/etc/chromium/native-messaging-hosts/mirel.native_host.json" ||
  fail "the host manifest does not name $prefix/bin/mirel-native-host"
before=$(snapshot)

# The manifests are JSON whatever the prefix holds: a double quote is escaped.
odd='/opt/a"b c'
DESTDIR="$work/odd" cmake -DCMAKE_INSTALL_PREFIX="$odd" -DMIREL_NMH_TEMPLATES="$src/resources/browser" \
  -P "$src/cmake/HostManifests.cmake" >/dev/null
for f in "$work/odd$odd/lib/mozilla/native-messaging-hosts/mirel.native_host.json" \
         "$work/odd$odd/etc/chromium/native-messaging-hosts/mirel.native_host.json"; do
  got=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["path"])' "$f") ||
    fail "$f is no JSON"
  [ "$got" = "$odd/bin/mirel-native-host" ] || fail "$f names $got"
done

# as_user USER HOME COMMAND...: runs with a clean environment of that user's own.
as_user() {
  local user=$1 home=$2; shift 2
  local run=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8)
  if [ "$user" != "$(id -un)" ]; then
    run=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups "${run[@]}")
  fi
  "${run[@]}" "$@"
}

check_user() {
  local user=$1
  local home=$work/home-$user
  mkdir -p "$home"
  chown "$user": "$home"
  local data=$home/.local/share/mirel

  local help
  help=$(as_user "$user" "$home" "$exe" -help)
  grep -qF "Program folder: $data/" <<<"$help" || fail "$user: -help does not name $data/: $help"

  as_user "$user" "$home" "$exe" -start || fail "$user: first start"
  for f in main.css main.tex; do
    cmp -s "$prefix/share/mirel/$f" "$data/$f" || fail "$user: $f not copied into $data"
  done
  [ "$(stat -c %U "$data/main.tex")" = "$user" ] || fail "$user: $data/main.tex not the user's own"
  [ -f "$home/links.htm" ] || fail "$user: no page at ~/links.htm"

  echo "/* mine */" > "$data/main.css"
  chown "$user": "$data/main.css"
  as_user "$user" "$home" "$exe" -import-bookmarks "$work/bookmarks.html" || fail "$user: import"
  as_user "$user" "$home" "$exe" -start || fail "$user: second start"
  [ "$(cat "$data/main.css")" = "/* mine */" ] || fail "$user: main.css was overwritten"
  grep -q "Bookmarks bar / Work" "$home/links.htm" || fail "$user: the bookmarks are not on the page"
  grep -qF "/* mine */" "$home/links.htm" || fail "$user: the page lacks the user's style sheet"

  # Registering writes no per-user copy of what the package holds system-wide...
  local service=$home/.local/share/dbus-1/services/mirel.MirelApp.service
  local manifests=("$home/.mozilla/native-messaging-hosts/mirel.native_host.json"
                   "$home/.config/chromium/NativeMessagingHosts/mirel.native_host.json"
                   "$home/.config/google-chrome/NativeMessagingHosts/mirel.native_host.json")
  as_user "$user" "$home" "$exe" -regserver || fail "$user: -regserver"
  for f in "$service" "${manifests[@]}"; do
    [ ! -e "$f" ] || fail "$user: -regserver wrote $f"
  done
  # ...and takes away those of a portable copy, which came before the system-wide ones;
  # files that are not ours stay.
  for f in "$service" "${manifests[@]}"; do
    mkdir -p "$(dirname "$f")"
    echo '{"name": "mirel.native_host", "path": "/gone/mirel-native-host"}' > "$f"
  done
  echo "[D-BUS Service]" > "$service"
  echo '{"name": "other.host"}' > "$(dirname "${manifests[0]}")/other.host.json"
  chown -R "$user": "$home"
  as_user "$user" "$home" "$exe" -regserver || fail "$user: -regserver over a portable copy's files"
  for f in "$service" "${manifests[@]}"; do
    [ ! -e "$f" ] || fail "$user: -regserver left $f"
  done
  [ -f "$(dirname "${manifests[0]}")/other.host.json" ] || fail "$user: another program's manifest went"

  [ "$(snapshot)" = "$before" ] || fail "$user: something was written into the installed tree"
  echo "ok: $user"
}

check_user "$(id -un)"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  check_user nobody
else
  echo "skipped: running as another user needs root and setpriv"
fi
