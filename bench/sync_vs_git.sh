#!/usr/bin/env bash
# The sync of two 100,000-link catalogues that differ in 100 places (50 links edited
# on each machine since they last agreed), as a user runs it, `mirel -sync`, against
# plain `git fetch` + `git push` of the same commits (B's own version and the merge
# holding the same merged catalogue, made beforehand). Each run starts from a fresh
# copy of the same prepared state, on the disk ($MIREL_BENCH_DIR, else /tmp); the two
# commands alternate and each is timed as a whole process with /usr/bin/time.
#   bash bench/sync_vs_git.sh [BUILD_DIR]     (RUNS=7 by default)
# Prints each command's median, fastest and slowest, and the ratio of the medians, and
# the folder it worked in (remove it after).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-7}
dir=$(mktemp -d "${MIREL_BENCH_DIR:-/tmp}/mirel-sync-vs-git-XXXXXX")
export HOME=$dir/home GIT_CONFIG_GLOBAL=$dir/home/gitconfig GIT_CONFIG_NOSYSTEM=1
# No upkeep of the repositories in the middle of a timed run, for either command.
export GIT_CONFIG_COUNT=2 GIT_CONFIG_KEY_0=gc.auto GIT_CONFIG_VALUE_0=0
export GIT_CONFIG_KEY_1=maintenance.auto GIT_CONFIG_VALUE_1=false
mkdir -p "$HOME"
printf '[user]\n\tname = Bench\n\temail = bench@example.org\n' > "$GIT_CONFIG_GLOBAL"

# The catalogue: 100 sections of 1,000 links of a realistic shape.
python3 - "$dir/world/a/main.tex" <<'PY'
import random, sys, os
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
random.seed(5)
words = "news search weather maps docs music video travel books science".split()
out, i = [], 0
for s in range(100):
    out.append("[Section %d]" % s)
    for _ in range(1000):
        l = "https://www.example.org/%s/%d/index.html?ref=%d|The %s page %d" % (
            random.choice(words), i, random.randrange(1000), random.choice(words), i)
        if i % 3 == 0: l += "|A short description of " + random.choice(words)
        out.append(l); i += 1
    out.append("")
open(sys.argv[1], "wb").write(("\r\n".join(out) + "\r\n").encode())
PY
edit() {  # edit FILE SIDE SEED: 50 links of one side (even or odd lines) get new titles
  python3 - "$@" <<'PY'
import random, sys
path, side, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(seed)
lines = open(path, "rb").read().split(b"\r\n")
links = [i for i, l in enumerate(lines) if l and not l.startswith(b"[") and i % 2 == side]
for _ in range(50):
    i = random.choice(links)
    lines[i] = lines[i].split(b"|")[0] + b"|Edited %d on side %d" % (seed, side)
open(path, "wb").write(b"\r\n".join(lines))
PY
}
mirel() { local f=$1; shift; ln -f "$build/mirel" "$f/mirel"; (cd "$f" && ./mirel "$@" >/dev/null); }

w=$dir/world
mkdir -p "$w/b"
git init -q --bare -b main "$w/remote.git"
mirel "$w/a" -sync-init ../remote.git
mirel "$w/b" -sync-init ../remote.git
# Some history first, as a folder in use has.
for seed in 1 2 3; do
  edit "$w/a/main.tex" 0 $seed; mirel "$w/a" -sync
  edit "$w/b/main.tex" 1 $seed; mirel "$w/b" -sync
  mirel "$w/a" -sync
done
# The state both commands start from: A's edits pushed, B's edits committed.
edit "$w/a/main.tex" 0 10; mirel "$w/a" -sync
edit "$w/b/main.tex" 1 10
git -C "$w/b" commit -qam "50 links edited"
rm -f "$w"/a/mirel "$w"/b/mirel

# The merge commit git alone pushes: what the sync makes, made in a copy.
cp -a "$w" "$dir/probe"
mirel "$dir/probe/b" -sync
merged=$dir/probe/b/main.tex
for i in $(seq 0 "$runs"); do
  cp -a "$w" "$dir/sync-$i"
  ln -f "$build/mirel" "$dir/sync-$i/b/mirel"
  # The program at its place, as in a folder in use (a copy moved it).
  git -C "$dir/sync-$i/b" config merge.mirel.driver "'$dir/sync-$i/b/mirel' -merge %O %A %B %P"
  cp -a "$w" "$dir/git-$i"
  b=$dir/git-$i/b
  blob=$(git -C "$b" hash-object -w "$merged")
  tree=$(git -C "$b" ls-tree HEAD | sed "s/[0-9a-f]\{40\}\tmain.tex$/$blob\tmain.tex/" | git -C "$b" mktree)
  theirs=$(git -C "$dir/git-$i/a" rev-parse HEAD)
  printf 'tree %s\nparent %s\nparent %s\nauthor b <b@b> 1700000000 +0000\ncommitter b <b@b> 1700000000 +0000\n\nmerge\n' \
    "$tree" "$(git -C "$b" rev-parse HEAD)" "$theirs" | git -C "$b" hash-object -t commit -w --stdin > "$b/.merge-commit"
done
rm -rf "$dir/probe"

# Each runner takes the next fresh copy (run 0 is the warm-up).
cat > "$dir/run-sync" <<SH
#!/bin/sh
n=\$(cat "$dir/next-sync" 2>/dev/null || echo 0); echo \$((n + 1)) > "$dir/next-sync"
cd "$dir/sync-\$n/b" && exec ./mirel -sync >/dev/null
SH
cat > "$dir/run-git" <<SH
#!/bin/sh
n=\$(cat "$dir/next-git" 2>/dev/null || echo 0); echo \$((n + 1)) > "$dir/next-git"
b="$dir/git-\$n/b"
git -C "\$b" fetch -q --no-tags origin && exec git -C "\$b" push -q origin "\$(cat "\$b/.merge-commit")":refs/heads/main
SH
chmod +x "$dir/run-sync" "$dir/run-git"
# PREPARE_ONLY=1: the copies and runners are left for another timing tool (each run of
# a runner takes one copy: RUNS + 1 of them).
if [ "${PREPARE_ONLY:-}" = 1 ]; then echo "$dir/run-sync $dir/run-git"; exit 0; fi

for i in $(seq 0 "$runs"); do
  /usr/bin/time -f %e -a -o "$dir/times-sync" "$dir/run-sync"
  /usr/bin/time -f %e -a -o "$dir/times-git" "$dir/run-git"
done
python3 - "$dir" <<'PY'
import sys, statistics
d = sys.argv[1]
def figures(name):
    t = [float(x) for x in open(f"{d}/times-{name}").read().split()][1:]  # the warm-up left out
    return statistics.median(t), min(t), max(t)
s, g = figures("sync"), figures("git")
print("mirel -sync          median %.3f s  (fastest %.3f, slowest %.3f)" % s)
print("git fetch + git push median %.3f s  (fastest %.3f, slowest %.3f)" % g)
print("ratio of the medians %.2f" % (s[0] / g[0]))
PY
echo "prepared copies and runners: $dir"
