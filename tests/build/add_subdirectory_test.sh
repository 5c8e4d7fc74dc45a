#!/usr/bin/env bash
# Configures a parent project that adds the project at $1 with
# add_subdirectory, in a temporary folder, and checks that the project's
# generated files are in its own binary folder of the parent's tree.
set -euo pipefail
src=${1:?no source folder given}
parent=$(mktemp -d /tmp/zoq-parent.XXXXXX)
trap 'rm -rf "${parent:?}"' EXIT
cat >"$parent/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Parent LANGUAGES C CXX)
add_subdirectory("$src" zoq)
CMAKE
gen=()
if command -v ninja >/dev/null; then gen=(-G Ninja); fi
if ! cmake -S "$parent" -B "$parent/build" "${gen[@]}" -DZOQ_BENCH=ON -DZOQ_CCACHE=OFF >"$parent/configure.log" 2>&1; then
  cat "$parent/configure.log"
  echo "FAIL: the parent project does not configure"
  exit 1
fi
failures=0
for f in zoq/dist/zoq zoq/dist/package.env zoq/dist/zoq.6; do
  if [ -f "$parent/build/$f" ]; then echo "ok: $f is made in the parent's tree"; else
    echo "FAIL: $f is not in the parent's tree"
    failures=$((failures + 1))
  fi
done
version=$(sed -n 's/^project(Zoq VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
if grep -qx "version='$version'" "$parent/build/zoq/dist/package.env"; then
  echo "ok: the version is the project's, $version"
else
  echo "FAIL: package.env does not carry the project's version $version"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ]
