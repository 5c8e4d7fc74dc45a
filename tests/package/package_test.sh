#!/usr/bin/env bash
# The game's Debian package as a family gets it. One step a call (CTest runs
# `build` first, the others after it, side by side):
#   build      scripts/package --quick makes the package and a newer one (same
#              build, a higher version); both are extracted (dpkg-deb -x)
#   reproducible  the package made again in a build folder of another
#              length is the same, byte for byte
#   files      nothing outside /usr, no path of the build machine inside any
#              file, no program but the game's three, the dependencies those
#              three link
#   versions   the version, as the changelog gives it, everywhere: zoq
#              --version, the control file, the changelog (which keeps its
#              history), the manual page and the store entry, in both packages
#   desktop    the menu entry, store metadata, manual page and icons, each
#              through its own validator
#   run        the extracted launcher plays headless and its screenshot is the
#              build tree's; --version, --help (as zoq, with its defaults),
#              options passed through
#   bad-input  missing or damaged data or programs, an unknown option, no
#              display (with or without a runtime folder): one clear line and
#              a non-zero status
#   upgrade    installed into a temporary root, a child's progress made, the
#              newer package installed over it, then removed and purged: the
#              progress stays as it was
# Environment: ZOQ_SOURCE_DIR (the sources), ZOQ_PACKAGE_DIR (this test's
# folder in the build tree), ZOQ_HOST_PROGRAM and ZOQ_GAME_MODULE (the build
# tree's own host and module, for the screenshot to compare with).
set -euo pipefail
step=$1
src=${ZOQ_SOURCE_DIR:?}
pkg=${ZOQ_PACKAGE_DIR:?}
# The folders this test removes and remakes are its own: a package/ folder
# given by its absolute path.
case $pkg in
  /*/package) ;;
  *) echo "package_test.sh: ZOQ_PACKAGE_DIR must be an absolute path ending in /package, not '$pkg'" >&2; exit 2 ;;
esac
root=$pkg/root
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^project(Zoq VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
title_version=$(sed -n 's/^Version="\(.*\)"\r\{0,1\}$/\1/p' "$src/title/src/base/files/meta.inf")
newer=$version+1
deb=$pkg/out/zoq_${version}_${arch}.deb
deb_newer=$pkg/out/zoq_${newer}_${arch}.deb
root_newer=$pkg/root-newer
# Beside the extracted tree, on its file system (hard-linked copies).
mkdir -p "$pkg"
tmp=$(mktemp -d "$pkg/tmp.XXXXXX")
trap 'rm -rf "${tmp:?}"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
check() {  # check WHAT COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
logged() {  # logged COMMAND...: runs it with its output in the step's log
  "$@" >>"$tmp/log" 2>&1
}
finish() {
  if [ $failures -ne 0 ]; then
    [ ! -s "$tmp/log" ] || { echo "-- the step's log:"; cat "$tmp/log"; }
    echo "$step: $failures check(s) failed"
    exit 1
  fi
  echo "$step: every check passed"
}

# Width and height of a PNG, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# Two compiles at once (fewer when the test command has fewer jobs).
build_jobs() {
  local jobs=${ZOQ_JOBS:-2}
  export ZOQ_JOBS=$((jobs < 2 ? jobs : 2))
  # The package's compiles go through a cache of the test's own, whatever
  # the caller's cache settings, so the package made again takes them from
  # the first build (its links, install and packing are made anew).
  unset CCACHE_DISABLE
  export CCACHE_DIR=$pkg/ccache
}

step_build() {
  rm -rf "${pkg:?}/out" "${root:?}" "${root_newer:?}"
  build_jobs
  "$src/scripts/package" --quick --build "$pkg/tree" --out "$pkg/out"
  "$src/scripts/package" --quick --build "$pkg/tree" --out "$pkg/out" --version "$newer"
  mkdir -p "$root" "$root_newer"
  dpkg-deb -x "$deb" "$root"
  dpkg-deb -x "$deb_newer" "$root_newer"
  check "the package is $(basename "$deb")" test -f "$deb"
  check "the newer package is $(basename "$deb_newer")" test -f "$deb_newer"
  finish
}

# The same commit built again in a folder of the same depth whose path is
# longer: the compiles come from ccache (when installed), the links, the
# install and the package are made anew. (Without ccache the packages are
# the same too: scripts/package maps the build folder out of the programs.)
step_reproducible() {
  local again=$pkg/tree-made-again-in-a-folder-with-a-longer-name
  rm -rf "${pkg:?}/out-again" "${again:?}"
  build_jobs
  check "scripts/package made it again in ${again##*/}" \
    logged "$src/scripts/package" --quick --build "$again" --out "$pkg/out-again"
  local f differ=()
  for f in "$pkg"/out-again/*.deb; do cmp -s "$f" "$pkg/out/${f##*/}" || differ+=("${f##*/}"); done
  check "the package made again is the same, byte for byte" test ${#differ[@]} = 0 -a -f "$pkg/out-again/${deb##*/}"
  if [ ${#differ[@]} != 0 ]; then
    # Which files differ, to say what to look at.
    mkdir -p "$tmp/again"
    dpkg-deb -x "$pkg/out-again/${deb##*/}" "$tmp/again"
    diff -rq "$root" "$tmp/again" | sed 's/^/  /' || true
  fi
  rm -rf "${again:?}" "${pkg:?}/out-again"
  finish
}

step_files() {
  local outside
  outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' || true)
  check "every file is under /usr" test -z "$outside"
  [ -z "$outside" ] || printf '  %s\n' "$outside"

  local f
  for f in usr/games/zoq usr/lib/games/zoq/zoqhost usr/lib/games/zoq/zoqreport usr/lib/games/zoq/libzoqgame.so \
    usr/lib/games/zoq/libtavu_platform.so usr/lib/games/zoq/programs.sha256 usr/lib/games/zoq/title.sha256 \
    usr/share/games/zoq/data.arc usr/share/games/zoq/icons/zoq-64.png \
    usr/share/man/man6/zoq.6.gz usr/share/doc/zoq/copyright usr/share/doc/zoq/changelog.gz; do
    check "the package has /$f" test -f "$root/$f"
  done
  # The launcher's lists hold every program and every file of the title, as
  # they are in the package (stripped).
  check "programs.sha256 lists the four programs as packaged" test "$(cd "$root/usr/lib/games/zoq" &&
    sha256sum --check --strict programs.sha256 2>&1 | tr '\n' ' ')" = \
    "libtavu_platform.so: OK libzoqgame.so: OK zoqhost: OK zoqreport: OK "
  check "title.sha256 lists every file of the title" test "$(cd "$root/usr/share/games/zoq" && find . -type f | wc -l)" \
    = "$(wc -l <"$root/usr/lib/games/zoq/title.sha256")"
  # Each program finds the others beside it, and nothing else.
  for f in zoqhost zoqreport libzoqgame.so libtavu_platform.so; do
    check "$f searches \$ORIGIN alone for libraries" \
      test "$(readelf -d "$root/usr/lib/games/zoq/$f" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')" = '$ORIGIN'
  done

  # The build machine's folders appear in no file (source paths in assert
  # messages, the batched sources' names, the build tree's library path).
  local leaks
  leaks=$(grep -rlaF -e "$src/" -e "$pkg/" "$root" || true)
  check "no file holds the source or build folder's path" test -z "$leaks"
  [ -z "$leaks" ] || printf '  %s\n' "$leaks"

  # The only programs are the game's own four: no test, fuzz or benchmark
  # program, nothing named after one.
  local elves=() magic
  while IFS= read -r -d '' f; do
    IFS= read -r -n4 magic <"$f" || true
    [ "$magic" != $'\x7fELF' ] || elves+=("${f#"$root"/}")
  done < <(find "$root" -type f -print0)
  check "the programs are zoqhost, zoqreport and the two libraries" \
    test "$(printf '%s\n' "${elves[@]}" | sort | tr '\n' ' ')" = \
    "usr/lib/games/zoq/libtavu_platform.so usr/lib/games/zoq/libzoqgame.so usr/lib/games/zoq/zoqhost usr/lib/games/zoq/zoqreport "
  local named
  named=$(cd "$root" && find . | grep -Ei 'test|fuzz|bench' || true)
  check "no file is named after a test, fuzz target or benchmark" test -z "$named"

  # Every library the four programs link comes from a package the control
  # file depends on (the platform library is the package's own).
  local depends needed multiarch owners lib owner
  depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
  needed=$(for f in zoqhost zoqreport libzoqgame.so libtavu_platform.so; do
    readelf -d "$root/usr/lib/games/zoq/$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
  done | sort -u | grep -v '^libtavu_platform\.so$')
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  local patterns=()
  for lib in $needed; do patterns+=("*/$multiarch/$lib"); done
  owners=$(dpkg -S "${patterns[@]}" 2>/dev/null || true)
  for lib in $needed; do
    owner=$(printf '%s\n' "$owners" | grep "/$multiarch/$lib\$" | head -n1 | sed 's/[:,].*//')
    check "$lib comes with $owner, a dependency" \
      test -n "$owner" -a -n "$(printf '%s\n' "$depends" | grep -x -F "$owner")"
  done
  check "the dependencies are computed, libc6 with its version" \
    test -n "$(dpkg-deb -f "$deb" Depends | grep -E 'libc6 \(>= [0-9]')"
  finish
}

step_desktop() {
  local apps=$root/usr/share/applications meta=$root/usr/share/metainfo
  local entry
  entry=$(ls "$apps"/*.desktop)
  check "desktop-file-validate passes the menu entry" desktop-file-validate "$entry"
  local categories
  categories=$(sed -n 's/^Categories=//p' "$entry")
  for c in Game Education KidsGame; do
    check "the entry's categories hold $c" test -n "$(printf '%s' "$categories" | tr ';' '\n' | grep -x "$c")"
  done
  check "the entry starts zoq with the zoq icon" \
    test "$(sed -n '/^\[Desktop Entry\]/,/^\[/{s/^Exec=//p; s/^Icon=//p}' "$entry" | tr '\n' ' ')" = "zoq zoq "
  check "the entry's \"Progress report\" action writes and opens the report" \
    test "$(sed -n '/^\[Desktop Action report\]/,/^\[/{s/^Name=//p; s/^Exec=//p}' "$entry" | tr '\n' ';')" = \
    "Progress report;zoq --report;"
  # The store's metadata with the entry and the icons it names.
  check "appstreamcli validates the metadata and the tree" appstreamcli validate-tree --no-net "$root"
  local info
  info=$(ls "$meta"/*.metainfo.xml)
  check "appstreamcli validates the metainfo file" appstreamcli validate --no-net "$info"
  check "the metainfo launches the menu entry" grep -q "<launchable type=\"desktop-id\">$(basename "$entry")<" "$info"
  # OARS: a rating with no attribute raised is content for every age.
  check "the content rating is OARS with nothing raised" \
    test "$(grep -c '<content_rating type="oars-1.1"' "$info")" = 1 -a "$(grep -c '<content_attribute' "$info")" = 0
  check "the release is this version" grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$info"
  # One name for the family: the menu, the store and the manual page say
  # the name the game's own screens show.
  check "the menu entry is named Sky Sums" grep -qx "Name=Sky Sums" "$entry"
  check "the store entry is named Sky Sums" grep -q "<name>Sky Sums</name>" "$info"
  # Each screenshot is a picture of the game kept in docs/screenshots, of
  # the size the metadata gives.
  local shots=0 line w h name
  while IFS= read -r line; do
    w=$(printf '%s' "$line" | sed -n 's/.*width="\([0-9]*\)".*/\1/p')
    h=$(printf '%s' "$line" | sed -n 's/.*height="\([0-9]*\)".*/\1/p')
    name=$(printf '%s' "$line" | sed -n 's|.*/\([^/<]*\)</image>.*|\1|p')
    check "screenshot $name is docs/screenshots/$name, ${w}x$h" \
      test "$(png_size "$src/docs/screenshots/$name" 2>/dev/null)" = "${w}x$h"
    shots=$((shots + 1))
  done < <(grep '<image' "$info")
  check "the metadata shows screenshots" test "$shots" -ge 1

  local page=$root/usr/share/man/man6/zoq.6.gz rendered
  rendered=$(MANWIDTH=80 man -l --warnings "$page" 2>"$tmp/man.err")
  check "man -l renders zoq.6 without a warning" test -n "$rendered" -a ! -s "$tmp/man.err"
  check "the page has NAME, SYNOPSIS and FILES" \
    test "$(printf '%s\n' "$rendered" | grep -c -E '^(NAME|SYNOPSIS|FILES)$')" = 3
  check "lexgrog reads the page's name, with the game's" \
    test -n "$(lexgrog "$page" | grep -F ': "zoq - Sky Sums, ')"
  check "the page documents --report" test -n "$(printf '%s\n' "$rendered" | grep -E '^ +--report')"
  # The exit statuses: the same numbers in the page and in zoq --help.
  local page_statuses help_statuses
  page_statuses=$(printf '%s\n' "$rendered" | sed -n '/^EXIT STATUS/,/^[A-Z]/p' | sed -n 's/^ \{7\}\([0-9]\) .*/\1/p' |
    tr '\n' ' ')
  help_statuses=$("$root/usr/games/zoq" --help | sed -n '/^exit status:/,/^[^ ]/p' | sed -n 's/^  \([0-9]\)  .*/\1/p' |
    tr '\n' ' ')
  check "the page and zoq --help list the exit statuses 0 to 6" \
    test "$page_statuses" = "0 1 2 3 4 5 6 " -a "$help_statuses" = "0 1 2 3 4 5 6 "

  local size
  for size in 48 64 128 256; do
    f=$root/usr/share/icons/hicolor/${size}x$size/apps/zoq.png
    check "the ${size}x$size icon is ${size}x$size pixels" test "$(png_size "$f")" = "${size}x$size"
    check "the ${size}x$size icon is the title's" cmp -s "$f" "$src/title/data/icons/zoq-$size.png"
  done
  check "the scalable icon is the title's SVG" \
    cmp -s "$root/usr/share/icons/hicolor/scalable/apps/zoq.svg" "$src/title/data/icons/zoq.svg"
  finish
}

step_run() {
  local zoq=$root/usr/games/zoq
  local shot=(--headless --player Mia --clock-start 0 --frames 300 --screenshot 300 --draw-shots-only)
  mkdir -p "$tmp/installed" "$tmp/built"
  check "the installed launcher plays 300 frames headless" \
    logged "$zoq" "${shot[@]}" --screenshot-dir "$tmp/installed" --player-data "$tmp/p1/"
  tail -n 2 "$tmp/log"
  "$ZOQ_HOST_PROGRAM" --module "$ZOQ_GAME_MODULE" --title "$src/title/data/" "${shot[@]}" \
    --screenshot-dir "$tmp/built" --player-data "$tmp/p2/" >/dev/null 2>&1 || fail "the build tree's host ran"
  check "its frame 300 is the build tree's" cmp "$tmp/installed/frame-000300.png" "$tmp/built/frame-000300.png"

  # Started through a link from another folder, as from the PATH.
  mkdir -p "$tmp/bin"
  ln -s "$zoq" "$tmp/bin/zoq"
  check "zoq --version prints the game's and the title's versions" \
    test "$("$tmp/bin/zoq" --version)" = "zoq $version (title $title_version)"
  # zoq --help speaks as zoq, with the defaults it plays with: a window,
  # the installed module and title.
  local help real line
  help=$("$tmp/bin/zoq" --help)
  real=$(readlink -f "$root")
  check "zoq --help begins as zoq's usage" test "$(printf '%s\n' "$help" | head -n1)" = "usage: zoq [options]"
  while IFS= read -r line; do
    check "zoq --help has: $line" test -n "$(printf '%s\n' "$help" | grep -xF -e "$line")"
  done <<LINES
  --version             print the versions of the game and of its title
  --module PATH         the game module (default $real/usr/lib/games/zoq/libzoqgame.so)
  --title DIR           the title's directory (default $real/usr/share/games/zoq/)
  --headless            draw into an off-screen buffer instead of a window
  --window (default)    show the frames in a desktop window, at the step's
  --mute                no sound out loud, in a window either
  1  the game's files are missing or damaged (named in the line)
LINES
  check "zoq --help names no other program" test -z "$(printf '%s\n' "$help" | grep -e zoqhost -e '--launcher')"
  check "the host's options pass through (--mute --scale 2 --volume 30)" \
    logged "$tmp/bin/zoq" --headless --player 3 --mute --scale 2 --volume 30 --frames 2 --player-data "$tmp/p3/"
  # Headless, zoq plays on the players its window and its report use, as
  # its --help says, not in a players/ folder of wherever it was started.
  mkdir -p "$tmp/elsewhere"
  check "zoq --headless --player Mia plays on \$XDG_DATA_HOME/zoq/players/" \
    logged env -C "$tmp/elsewhere" XDG_DATA_HOME="$tmp/xdg" "$tmp/bin/zoq" --headless --player Mia --frames 2
  check "its child Mia is in the desktop's players' folder, with her name" \
    grep -qx "name=Mia" "$tmp/xdg/zoq/players/1/profile.txt"
  check "and none is made where it was started" test ! -e "$tmp/elsewhere/players"
  # Without --player a headless run in the family's folder would make a
  # child without a name: zoq says how to name one, and makes nothing.
  local family=$tmp/family
  mkdir -p "$family/home" "$family/data"
  expect_one_line "zoq --headless without --player on a family with no child" 2 \
    "--headless: say who plays|--player NAME|--player 3|--choose-player" \
    env HOME="$family/home" XDG_DATA_HOME="$family/data" "$tmp/bin/zoq" --headless --frames 2
  check "and nothing is made in the family's folder" test -z "$(find "$family/data" -mindepth 1 -print -quit)"
  # The progress report runs from beside the installed host.
  check "zoq --report writes the progress report of the players' folder" \
    logged "$tmp/bin/zoq" --report "$tmp/report.html" --player-data "$tmp/p1/"
  check "the report is a page" grep -q '</html>' "$tmp/report.html"
  finish
}

# The first entry's version of a changelog.gz, the entries' count, its date.
changelog_field() {
  zcat "$1" | dpkg-parsechangelog -l- "${@:2}"
}

step_versions() {
  local r v d entry first
  for entry in "$root|$version|$deb" "$root_newer|$newer|$deb_newer"; do
    IFS='|' read -r r v d <<<"$entry"
    check "zoq --version says $v" test "$("$r/usr/games/zoq" --version)" = "zoq $v (title $title_version)"
    check "the control file says $v" test "$(dpkg-deb -f "$d" Version)" = "$v"
    check "the changelog's first entry is $v" \
      test "$(changelog_field "$r/usr/share/doc/zoq/changelog.gz" -SVersion)" = "$v"
    check "the manual page is of zoq $v" test "$(zcat "$r/usr/share/man/man6/zoq.6.gz" |
      sed -n 's/^\.TH ZOQ 6 "[0-9-]*" "zoq \(.*\)" "Games"$/\1/p')" = "$v"
    first=$(grep -o '<release version="[^"]*"' "$r"/usr/share/metainfo/*.metainfo.xml | head -n1)
    check "the store entry's latest release is $v" test "$first" = "<release version=\"$v\""
  done
  # The newer package's changelog keeps the history below its new entry,
  # which is not dated before it; so does the store entry.
  local log=$root_newer/usr/share/doc/zoq/changelog.gz
  check "the newer changelog has the older entry below, as shipped" \
    test "$(zcat "$log" | sed '1,/^ -- /d' | sed '1{/^$/d}')" = "$(zcat "$root/usr/share/doc/zoq/changelog.gz")"
  check "the newer entry is not dated before the older" \
    test "$(changelog_field "$log" -STimestamp)" -ge "$(changelog_field "$log" -STimestamp -o1 -c1)"
  check "the newer store entry lists both releases" test "$(grep -o '<release version="[^"]*"' \
    "$root_newer"/usr/share/metainfo/*.metainfo.xml | tr '\n' ' ')" = \
    "<release version=\"$newer\" <release version=\"$version\" "
  finish
}

# expect_one_line WHAT STATUS PATTERN COMMAND...: the command ends with
# STATUS and prints exactly one line, which holds every |-separated part of
# PATTERN.
expect_one_line() {
  local what=$1 status=$2 pattern=$3
  shift 3
  local out rc=0
  out=$("$@" 2>&1) || rc=$?
  local ok=1 part
  [ "$rc" = "$status" ] || ok=0
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || ok=0
  local IFS='|'
  for part in $pattern; do
    [[ $out == *"$part"* ]] || ok=0
  done
  if [ $ok = 1 ]; then pass "$what: $out"; else fail "$what: status $rc, output:"; printf '  %s\n' "$out"; fi
}

step_bad_input() {
  # Copies of the installed tree that share its files (hard links); a file
  # is damaged by replacing it, so the extracted tree stays whole.
  local copy sounds sound
  sounds=("$root"/usr/share/games/zoq/audio/*)
  sound=${sounds[0]##*/}
  for copy in nodata arc sound module; do cp -al "$root" "$tmp/$copy"; done
  rm -rf "${tmp:?}/nodata/usr/share/games/zoq"
  head -c 4096 "$root/usr/share/games/zoq/data.arc" >"$tmp/arc.part"
  mv "$tmp/arc.part" "$tmp/arc/usr/share/games/zoq/data.arc"
  rm "$tmp/sound/usr/share/games/zoq/audio/$sound"
  # A module cut short: loading it would crash the host inside dlopen.
  head -c 65536 "$root/usr/lib/games/zoq/libzoqgame.so" >"$tmp/module.part"
  mv "$tmp/module.part" "$tmp/module/usr/lib/games/zoq/libzoqgame.so"
  local cases=(
    "a missing data folder|1|the game's data folder|is missing|install the zoq package again|$tmp/nodata/usr/games/zoq"
    "a damaged data.arc|1|damaged or incomplete (data.arc)|install the zoq package again|$tmp/arc/usr/games/zoq"
    "a missing sound|1|damaged or incomplete (audio/$sound)|$tmp/sound/usr/games/zoq"
    "a cut game module|1|the game's programs in|damaged or incomplete (libzoqgame.so)|install the zoq package again|$tmp/module/usr/games/zoq"
    "an unknown option|2|unknown option '--no-such-option'|$root/usr/games/zoq --no-such-option"
  )
  local c what status rest cmd pattern
  for c in "${cases[@]}"; do
    what=${c%%|*}
    rest=${c#*|}
    status=${rest%%|*}
    rest=${rest#*|}
    cmd=${rest##*|}
    pattern=${rest%|*}
    # shellcheck disable=SC2086
    expect_one_line "$what" "$status" "$pattern" env -u DISPLAY -u WAYLAND_DISPLAY $cmd
  done
  # No display: the line names both ways to play without one, and no line
  # of a library comes before it, whether the session has a runtime folder
  # (a short one, as a desktop's, wherever this test lies), has none (after
  # su, over ssh: only a home and a PATH), or has one too deep for the path
  # of a socket (108 bytes).
  local deep
  session=$(mktemp -d /tmp/zoq-session.XXXXXX)
  trap 'rm -rf "$tmp" "${session:?}"' EXIT
  deep=$session/$(printf 'a%.0s' {1..110})
  mkdir -p "$deep"
  chmod 700 "$session" "$deep"
  local zoq=$root/usr/games/zoq
  expect_one_line "no display, in a session" 4 "cannot reach a display|xvfb-run|--headless" \
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$session" "$zoq"
  expect_one_line "no display, no session" 4 "cannot reach a display|xvfb-run|--headless" \
    env -i HOME="$tmp" PATH=/usr/bin:/bin "$zoq"
  expect_one_line "no display, a runtime folder too deep for a socket" 4 "cannot reach a display" \
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$deep" "$zoq"
  finish
}

# Sums of every file of a player folder, by path.
progress_sums() {
  (cd "$1" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum)
}

step_upgrade() {
  if [ "$(id -u)" != 0 ]; then
    echo "installing into a root with dpkg needs root: skipped"
    exit 77
  fi
  # A root with a dpkg database of its own that knows the packages this
  # machine has, so the package's dependencies must hold as on a real
  # machine.
  local sys=$tmp/sys admin=$tmp/sys/var/lib/dpkg
  mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
  cp /var/lib/dpkg/status "$admin/status"
  (cd "$admin/info" && dpkg-query -W -f '${binary:Package}.list\n' | xargs touch)
  touch "$admin/available"
  local dpkg=(dpkg --root="$sys" --log=/dev/null)
  check "dpkg installs zoq $version (its dependencies hold)" logged "${dpkg[@]}" -i "$deb"
  local home=$sys/home/child data players
  data=$home/.local/share
  players=$data/zoq/players
  XDG_DATA_HOME=$data "$sys/usr/games/zoq" --headless --player Mia --clock-start 0 --frames 900 --draw-shots-only \
    --player-data "$players/" >/dev/null 2>&1 || fail "the installed game ran"
  local progress
  progress=$(progress_sums "$players")
  check "the child's play made progress under \$XDG_DATA_HOME/zoq/players" test -n "$progress"

  check "dpkg installs zoq $newer over it" logged "${dpkg[@]}" -i "$pkg/out/zoq_${newer}_$arch.deb"
  check "zoq $newer is installed" test "$(dpkg-query --admindir="$admin" -W -f '${Version}' zoq)" = "$newer"
  check "the progress is as it was after the upgrade" test "$(progress_sums "$players")" = "$progress"
  XDG_DATA_HOME=$data "$sys/usr/games/zoq" --headless --player Mia --clock-start 0 --frames 60 --draw-shots-only \
    --player-data "$players/" >/dev/null 2>&1 || fail "the upgraded game ran on the progress"
  progress=$(progress_sums "$players")

  check "dpkg removes zoq" logged "${dpkg[@]}" -r zoq
  check "the game's files are gone" test ! -e "$sys/usr/games/zoq" -a ! -e "$sys/usr/share/games/zoq/data.arc"
  check "the progress is as it was after the removal" test "$(progress_sums "$players")" = "$progress"
  check "dpkg purges zoq" logged "${dpkg[@]}" -P zoq
  check "zoq is not installed" test -z "$(dpkg-query --admindir="$admin" -W -f '${Status}' zoq 2>/dev/null |
    grep ' installed$')"
  check "the progress is as it was after the purge" test "$(progress_sums "$players")" = "$progress"
  finish
}

case $step in
  build) step_build ;;
  reproducible) step_reproducible ;;
  files) step_files ;;
  versions) step_versions ;;
  desktop) step_desktop ;;
  run) step_run ;;
  bad-input) step_bad_input ;;
  upgrade) step_upgrade ;;
  *) echo "package_test.sh: unknown step $step" >&2; exit 2 ;;
esac
