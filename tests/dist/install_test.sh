#!/usr/bin/env bash
# Installs the build twice into a scratch prefix: the layout (program and config in lib/zeb,
# bin/zeb a link, man page, completion, examples), the installed zeb finding its config
# through the link, and an edited ZEB.ZEB kept by the second install. Then the Debian
# package: the config in /etc/zeb as a conffile, lib/zeb/ZEB.ZEB a link to it. It builds in a
# tree of its own, without the tests: cpack builds every target of its tree, and in the tree
# the suite runs from it would relink the test binary under the tests running beside it.
#   install_test.sh SOURCE_DIR [CXX_COMPILER]
set -uo pipefail
source=${1:?source directory}
work=$(mktemp -d /tmp/zeb-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
build=$work/build
prefix=$work/prefix
fails=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; fails=$((fails + 1)); fi
}

# A debug build: what is checked is the layout, and it compiles in half the time.
if ! { cmake -S "$source" -B "$build" -DZEB_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug \
    ${2:+"-DCMAKE_CXX_COMPILER=$2"} && cmake --build "$build" -j "$(nproc)"; } >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "FAIL the build of its own tree"
  exit 1
fi
install() { cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; }
# The installed zeb as a user without a config of their own starts it.
zeb() { env -u ZEB_HOME -u XDG_CONFIG_HOME HOME="$work/home" "$prefix/bin/zeb" "$@"; }

check "first install" install
check "bin/zeb links to lib/zeb/zeb" test "$(readlink "$prefix/bin/zeb")" = ../lib/zeb/zeb
check "the program in lib/zeb" test -x "$prefix/lib/zeb/zeb" -a ! -L "$prefix/lib/zeb/zeb"
check "the default config beside it" grep -q '^; ZEB.ZEB' "$prefix/lib/zeb/ZEB.ZEB"
check "the man page" test -f "$prefix/share/man/man1/zeb.1"
check "the completion" test -f "$prefix/share/bash-completion/completions/zeb"
check "the example list and its config" \
  test -f "$prefix/share/doc/zeb/examples/beispiel.lst" -a -f "$prefix/share/doc/zeb/examples/ZEB.ZEB"

list=$prefix/share/doc/zeb/examples/beispiel.lst
zeb "$list" ndos -l >"$work/out" 2>&1
check "the default config searches as no config" cmp -s "$work/out" <(zeb "$list" ndos -l -c)
printf 'line1=GEAENDERT\r\n' >>"$prefix/lib/zeb/ZEB.ZEB"
zeb "$list" ndos >"$work/out" 2>&1
check "the edited config is read through the link" grep -q '^GEAENDERT' "$work/out"
cp "$prefix/lib/zeb/ZEB.ZEB" "$work/edited"
check "second install" install
check "the second install says it kept the config" grep -q "Kept: .*/lib/zeb/ZEB.ZEB" "$work/install.log"
check "the edited config is kept" cmp -s "$work/edited" "$prefix/lib/zeb/ZEB.ZEB"

if command -v dpkg-deb >/dev/null; then
  cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1
  deb=$(ls "$work"/package/zeb_*.deb 2>/dev/null)
  check "cpack makes the package" test -f "$deb"
  dpkg-deb -c "$deb" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' >"$work/contents"
  check "the package's config in /etc/zeb" grep -qx './etc/zeb/ZEB.ZEB' "$work/contents"
  check "lib/zeb/ZEB.ZEB links to it" grep -qx './usr/lib/zeb/ZEB.ZEB -> /etc/zeb/ZEB.ZEB' "$work/contents"
  check "/usr/bin/zeb links to the program" grep -qx './usr/bin/zeb -> ../lib/zeb/zeb' "$work/contents"
  check "the config is a conffile" test "$(dpkg-deb -f "$deb" Package)/$(dpkg-deb --ctrl-tarfile "$deb" |
    tar -xOf - ./conffiles)" = "zeb//etc/zeb/ZEB.ZEB"
fi

echo "$fails failed"
[ "$fails" -eq 0 ]
