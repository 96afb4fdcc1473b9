#!/usr/bin/env python3
"""Checks a --json run against the plain run of the same search.

json_check.py CP437_TABLE PLAIN_OUTPUT JSON_OUTPUT

Every line of the JSON output must parse; the records come as begin, entries, end per list
and a summary last; the text lines of the entries, one after the other, are exactly the plain
run's output (its entry lines alone) read through the code page table; and line N of each
list (read from the file named by "list") holds the entry's head line. Prints what is wrong
and exits 1, or exits 0.
"""
import json
import sys


def glyph_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if len(line) < 9 or line[2] != " " or line[3:5] != "U+":
                continue
            table[int(line[0:2], 16)] = chr(int(line[5:9], 16))
    return table


def as_text(raw, table):
    """The bytes as --utf8 shows them: printable ASCII, TAB, LF and CR as they are."""
    out = []
    for b in raw:
        if 0x20 <= b < 0x7F or b in (9, 10, 13):
            out.append(chr(b))
        else:
            out.append(table[b])
    return "".join(out)


def head_line(raw_line):
    """A head line as written: a CR after its first byte ends it, then cut to 79."""
    cr = raw_line.find(b"\r", 1)
    if cr != -1:
        raw_line = raw_line[:cr]
    return raw_line[:79]


def main():
    table = glyph_table(sys.argv[1])
    plain = open(sys.argv[2], "rb").read().replace(b"\r\n", b"\n")
    records = [json.loads(line) for line in open(sys.argv[3], "rb").read().split(b"\n")[:-1]]
    problems = []
    lists = {}
    texts = []
    found = 0
    state = None
    for r in records[:-1]:
        if r["type"] == "begin":
            if state is not None:
                problems.append("begin inside a list")
            state, in_list = r["list"], 0
        elif r["type"] == "entry":
            if r["list"] != state:
                problems.append("entry outside its list")
            in_list += 1
            found += 1
            texts.extend(r["text"])
            if r["list"] not in lists:
                lists[r["list"]] = open(r["list"], "rb").read().split(b"\n")
            head = as_text(head_line(lists[r["list"]][r["line"] - 1]), table)
            if head != r["text"][0]:
                problems.append("line %d of %s is %r, not %r" % (r["line"], r["list"], head,
                                                                 r["text"][0]))
            if r["name"] != r["text"][0].lstrip(" \t").split(" ")[0].split("\t")[0]:
                problems.append("name %r" % r["name"])
        elif r["type"] == "end":
            if r["list"] != state or r["found"] != in_list:
                problems.append("end %r" % r)
            state = None
        else:
            problems.append("record %r" % r)
    summary = records[-1]
    if summary["type"] != "summary" or summary["found"] != found or not summary["complete"]:
        problems.append("summary %r, %d found" % (summary, found))
    expected = as_text(plain, table)
    written = "".join(t + "\n" for t in texts)
    if written != expected:
        at = next((i for i, (a, b) in enumerate(zip(written, expected)) if a != b),
                  min(len(written), len(expected)))
        problems.append("text differs at %d: %r / %r" % (at, written[at:at + 60],
                                                         expected[at:at + 60]))
    for p in problems[:10]:
        print(p)
    return 1 if problems else 0


sys.exit(main())
