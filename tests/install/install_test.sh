#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed program, as root and as an
# unprivileged user where the test may switch users: the first start makes
# ~/.local/share/mirel with the supplied files and writes nothing beside the
# executable; a later start keeps the user's edits.
# Usage: install_test.sh BUILD_DIR BOOKMARK_FIXTURE
set -euo pipefail
build=$1
fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
exe=$prefix/bin/mirel
cp "$fixture" "$work/bookmarks.html"
chmod 644 "$work/bookmarks.html"
fail() { echo "FAIL: $*" >&2; exit 1; }
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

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

  [ "$(snapshot)" = "$before" ] || fail "$user: something was written into the installed tree"
  echo "ok: $user"
}

check_user "$(id -un)"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  check_user nobody
else
  echo "skipped: running as another user needs root and setpriv"
fi
