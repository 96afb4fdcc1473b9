#!/usr/bin/env bash
# The bash completion: saved config names for -c and -! from where zeb looks (ZEB_HOME alone,
# else the user's directory and the real program's), file names for the list and -d, the
# switches.
#   completion_test.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?source directory}
work=$(mktemp -d /tmp/zeb-completion-XXXXXX)
trap 'rm -rf "$work"' EXIT
fails=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected [$2], got [$3]"
    fails=$((fails + 1))
  fi
}

# An installed zeb (a link in bin/ to the program in lib/zeb/), a user's config directory
# and a ZEB_HOME, each with saved configs.
mkdir -p "$work/lib/zeb" "$work/bin" "$work/xdg/zeb" "$work/home" "$work/lists/sub"
printf '#!/bin/sh\n' >"$work/lib/zeb/zeb"
chmod +x "$work/lib/zeb/zeb"
ln -s ../lib/zeb/zeb "$work/bin/zeb"
touch "$work/lib/zeb/ZEB.ZEB" "$work/lib/zeb/PROG.ZEB" "$work/xdg/zeb/MINE.ZEB" \
  "$work/xdg/zeb/other.zeb" "$work/xdg/zeb/prog.zeb" "$work/xdg/zeb/notes.txt" \
  "$work/home/HOMEONLY.ZEB" "$work/lists/all.lst" "$work/lists/alt.lst"

# complete WORD...: the candidates for the last word, sorted, on one line.
complete_words() {
  (
    cd "$work/lists" || exit 1
    export PATH="$work/bin:$PATH"
    . "$source_dir/dist/zeb.bash-completion"
    COMP_WORDS=(zeb "$@")
    COMP_CWORD=$#
    _zeb
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
  )
}

export LC_ALL=C XDG_CONFIG_HOME=$work/xdg HOME=$work/home
unset ZEB_HOME
check "-c offers the user's and the program's configs" \
  "-cMINE -cZEB -cother -cprog" "$(complete_words all.lst dos -c)"
check "-c narrows in any letter case" "-cMINE" "$(complete_words all.lst -cmi)"
check "-! offers the same names" "-!other" "$(complete_words all.lst '-!o')"
unset XDG_CONFIG_HOME
check "without XDG_CONFIG_HOME: ~/.config/zeb" "-cPROG -cZEB" "$(complete_words all.lst -c)"
export ZEB_HOME=$work/home
check "ZEB_HOME alone" "-cHOMEONLY" "$(complete_words all.lst -c)"
check "the list is a file name" "all.lst alt.lst" "$(complete_words al)"
check "a directory gets its /" "-dsub/" "$(complete_words all.lst dos -ds)"
check "-d takes a file name" "-dall.lst -dalt.lst" "$(complete_words all.lst dos -dal)"
check "the switches" "-#= -#a -#e -#i -#n" "$(complete_words all.lst -#)"
check "the long options first" \
  "--color --color=always --color=auto --color=never --count --files-with-matches --help --json --null --stats --threads= --utf8 --version" \
  "$(complete_words --)"
check "the long options anywhere" "--files-with-matches" "$(complete_words all.lst dos --fi)"

echo "$fails failed"
[ "$fails" -eq 0 ]
