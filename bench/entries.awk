# What a user would write instead of zeb: group a file list into entries (a head line and
# its indented continuation lines) and print the entries that hold one of the terms.
#
#   awk -v terms="4dos windows" [-v include="a b"] [-v exclude="c"] [-v names=1] \
#       -f bench/entries.awk LIST
#
# Terms are compared without regard to case; "_" in a term stands for a blank. names=1
# searches the file names only (the head line before its first '.').

function split_terms(text, list,    n, i) {
  n = split(text, list, " ")
  for (i = 1; i <= n; i++) {
    gsub(/_/, " ", list[i])
    list[i] = tolower(list[i])
  }
  return n
}

function holds(text, list, n,    i) {
  for (i = 1; i <= n; i++)
    if (index(text, list[i])) return 1
  return 0
}

# A head line names a file: its first '.' comes before its first blank, near the start.
function is_head(line,    d, s, e, i) {
  d = index(line, ".")
  if (d == 0) return 0
  s = index(line, " ")
  if (s > 0 && d < 10 && s > d) return 1
  if (substr(line, 1, 1) == " ") {
    e = 15
    for (i = 2; i <= 14; i++)
      if (substr(line, i, 1) == " ") { e = i; break }
    if (d < 11 && e > d) return 1
  }
  return 0
}

function flush(    text, name, i, found) {
  if (count == 0) return
  text = tolower(entry)
  if (names) {
    name = tolower(head)
    i = index(name, ".")
    if (i) name = substr(name, 1, i - 1)
    found = holds(name, such, nsuch)
  } else {
    found = holds(text, such, nsuch)
  }
  for (i = 1; found && i <= ninclude; i++)
    if (!index(text, include_list[i])) found = 0
  if (found && holds(text, exclude_list, nexclude)) found = 0
  if (found) printf "%s", entry
  count = 0
  entry = ""
}

BEGIN {
  nsuch = split_terms(terms, such)
  ninclude = split_terms(include, include_list)
  nexclude = split_terms(exclude, exclude_list)
  blanks = "              "
}

{
  sub(/\r$/, "")
  if (is_head($0)) {
    flush()
    head = $0
    entry = $0 "\n"
    count = 1
  } else if (count > 0 && length($0) > 13 && substr($0, 1, 14) == blanks) {
    if (count < 30) entry = entry $0 "\n"
    count++
  } else {
    flush()
  }
}

END { flush() }
