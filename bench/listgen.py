#!/usr/bin/env python3
"""Synthetic mailbox file lists for the benchmarks and for runs over many lists.

    bench/listgen.py --size-mb 200 -o big.lst        one list of at least 200 MiB
    bench/listgen.py --size-mb 1 | head -c 3000      to standard output
    bench/listgen.py --collection DIR --count 2000   2000 lists of 100 KB to 1 MB in DIR,
                                                     every fourth one gzip'd (.lst.gz)

A list holds at least the size asked for and at most a few per cent more (the last area and
the closing line run over).

A list is what mailbox list tools printed in the 1990s, in code page 437 with CR LF line
ends: a framed title, areas opened by headings in one of several framings, head lines
"NAME.EXT size date [counter] description" with indented continuation lines, area footers.
It also holds what a searcher must cope with: new-file signs ('*' after the date, "*3",
" NEU", " NEW"), lines over 200 characters, entries of more than 30 lines, a line of 13
blanks and text (it ends an entry) and one of 14 blanks alone, sub-titles inside areas.

The words the benchmark queries look for occur as in real lists: 4DOS and WINDOWS often,
CROSSPGL rarely; "Version", "deutsch", "Demo", "Modem", "ZyXEL", "DESQview"; area titles
with "Util"; the area signs "Access Level", "Filearea", "File Area", "Dateibereich", "Area ",
"Bereich ". The same arguments give the same bytes; memory stays small whatever the size.
Standard library only.
"""

import argparse
import codecs
import gzip
import os
import random
import sys

MIB = 1 << 20
# The cp437 codec looks every character up in a Python dict; a built map encodes ten times
# faster.
CP437 = codecs.charmap_build(bytes(range(256)).decode("cp437"))

# Every text here is code page 437.
STEMS = ("4DOS NDOS 4EDIT PKZ ARJ LHA RAR UC2 ZOO QEDIT TSE LIST VPIC CSHOW PMVIEW FD BT "
         "BINK SQUISH GECHO FMAIL GOLDED TIMED XP CROSSP TERMINAT TELIX QMODEM ZOC DOOM "
         "KEEN TETRIS SCHACH SKAT SOKOBAN NC DN VC TP BP TASM DJGPP SCAN TBAV FPROT "
         "NODELIST NODEDIFF DSZ HSLINK ZMODEM ZYXEL USR DFUE GEBUEHR MAILER TOSSER SHELL "
         "MENU CACHE QEMM MOUSE KEYB SAVER FAX ADRESS KALENDER PAINT GIF JPG MOD PLAY "
         "VOKABEL DBASE CALC FONT UTIL PATCH DEMO CRC TREE BACKUP DOOR RA PROBOARD MAXIMUS "
         "PCB WWIV OS2 WIN DESQ NOVELL SPIEL GAME RPG MATHE PHYSIK ASTRO REZEPT LOTTO TEXT "
         "INFO FAQ TUTOR").split()
EXTENSIONS = ("ZIP",) * 6 + ("ARJ",) * 3 + ("LZH", "RAR", "EXE", "EXE", "TXT", "GIF",
                                            "ZOO", "COM", "DOC", "UC2", "MOD", "PAS", "C")
PRODUCTS = ("4DOS", "NDOS", "PKZIP", "ARJ", "LHA", "QEdit", "LIST", "VPIC", "FrontDoor",
            "BinkleyTerm", "Squish", "GEcho", "FMail", "GoldED", "CrossPoint", "Terminate",
            "Telix", "Qmodem Pro", "ZOC", "Norton Commander", "Turbo Pascal", "DJGPP",
            "Thunderbyte", "F-PROT", "RemoteAccess", "ProBoard", "Maximus", "DESQview",
            "QEMM", "Doom", "Tetris", "Skat", "Windows Commander", "ZyXEL-Setup",
            "Gebührenzähler", "Mausstreiber", "Scream Tracker", "emTeX", "Info-ZIP")
KINDS_DE = ("Packer", "Dateimanager", "Texteditor", "Bildbetrachter", "Kartenspiel",
            "Denkspiel", "Mailer", "Tosser", "Shell", "Menüsystem", "Virenscanner",
            "Speichermanager", "Terminalprogramm", "Modem-Utility", "Faxprogramm",
            "Adressverwaltung", "Zeichenprogramm", "MOD-Player", "Compiler", "Datenbank",
            "Textverarbeitung", "Hilfsprogramm", "Backup-Programm", "Bildschirmschoner")
KINDS_EN = ("archiver", "file manager", "text editor", "viewer", "card game", "mailer",
            "tosser", "DOS shell", "virus scanner", "memory manager", "terminal program",
            "modem utility", "paint program", "MOD player", "compiler", "database",
            "word processor", "utility", "backup program", "screen saver", "BBS door")
PLATFORMS = ("DOS",) * 12 + ("Windows 3.1", "Windows 95", "OS/2", "OS/2", "4DOS", "DESQview",
                            "Novell", "Amiga", "DOS/Windows")
NOTES_DE = ("deutsche Version", "Shareware", "Freeware", "mit Quelltext", "Demoversion",
            "Vollversion", "für 4DOS und NDOS", "benötigt 386er", "mit Mausunterstützung",
            "läuft unter OS/2", "für ZyXEL-Modems", "Registrierung DM 30,-",
            "neue Version", "Fehler behoben", "für Sysops", "Größe ca. 300 KB")
NOTES_EN = ("shareware", "freeware", "source included", "demo version", "new version",
            "for 4DOS/NDOS", "requires 386", "mouse support", "runs under Windows",
            "ZyXEL support", "registration $25", "bug fixes", "for sysops")
SENTENCES = (
    "Sucht schnell in ZIP-, ARJ- und LHA-Archiven nach Dateien.",
    "Benötigt mindestens 512 KB RAM, läuft auch unter DESQview.",
    "Registrierung beim Autor für DM 25,- (Scheck oder bar).",
    "Neue Version mit deutschem Handbuch und vielen Verbesserungen.",
    "Unterstützt Nodelisten im St. Louis Format und Pointlisten.",
    "Für Modems von ZyXEL, USR Courier und ELSA, mit Faxempfang.",
    "Zeigt Größe, Datum und Prüfsumme aller Dateien übersichtlich an.",
    "Spielt MOD und S3M über Soundblaster oder Gravis Ultrasound.",
    "Quelltext in Turbo Pascal 7.0 liegt bei, Version für OS/2 folgt.",
    "Achtung: ältere Versionen bitte vorher löschen!",
    "Schöne Farbgrafik, läuft auch auf Hercules-Karten.",
    "Searches ZIP and ARJ archives quickly, with a 4DOS description file.",
    "Requires 512K RAM and a hard disk.",
    "New version with many improvements and a German manual.",
    "Multi-node aware, works with RemoteAccess and ProBoard.",
    "Uploaded by the author, please report bugs via netmail.",
)
AUTHORS = ("Jürgen Müller", "Klaus Bößler", "Uwe Köhler", "Dieter Weiß", "Sören Möller",
           "Michael Wagner", "Thomas Schneider", "Frank Meyer", "John Smith")
AREA_TITLES = ("Utilities für DOS", "Packer & Archivierer", "Spiele", "Fido / Mailer / Tosser",
               "Nodelisten", "Windows 3.x Programme", "OS/2 Programme", "Grafik & Viewer",
               "Editoren", "4DOS / Shells", "Viren & Antiviren", "Programmierung: Pascal",
               "Programmierung: C", "Musik & MOD-Player", "Texte & Infos", "Modem & DFÜ",
               "Mailbox-Software", "Datenbanken", "Schule & Lernen", "Neue Uploads",
               "Utilities for Windows", "Communications", "Games", "BBS Doors")
BOARDS = ("Schwarzwald-Box", "Datenhafen", "Nordlicht BBS", "Highway BBS", "Mausefalle",
          "Bit-Schleuder", "Computer Country", "The BeeHive")
# Download counters: mostly small, now and then large.
COUNTERS = (0, 1, 2, 3, 5, 8, 12, 19, 27, 45, 99, 120, 345, 1024)
COUNTER_WEIGHTS = (18, 14, 11, 9, 8, 7, 6, 6, 5, 5, 4, 3, 2, 2)


def wrap(text, width=42):
    """The text cut at blanks into pieces of at most width characters."""
    pieces, line = [], ""
    for word in text.split(" "):
        if line and len(line) + 1 + len(word) > width:
            pieces.append(line)
            line = word
        else:
            line = line + " " + word if line else word
    return pieces + [line] if line else pieces


class Vocabulary:
    """Names, sizes, dates, descriptions and sentences drawn once; lists pick from them."""

    def __init__(self, rng):
        # Name and size, ready for the head line.
        self.stubs = ["%-13s%8d " % (self.name(rng), rng.choice((rng.randrange(300, 9000),
                                                                 rng.randrange(9000, 500000),
                                                                 rng.randrange(500000, 2900000))))
                      for _ in range(30000)]
        self.stubs[12345] = "CROSSPGL.ZIP   123456 "  # the rare term: one entry in 30000
        self.dates = ["%02d.%02d.%02d" % (d, m, y) for y in range(88, 100)
                      for m in range(1, 13) for d in range(1, 29)]
        # (the head line's part, the continuation lines' parts)
        self.descriptions = [(text[0], tuple(text[1:]))
                             for text in (wrap(self.description(rng)) for _ in range(20000))]
        self.sentences = [wrap(self.sentence(rng)) for _ in range(4000)]
        self.counters = ["[%2d]" % n for n in COUNTERS]
        self._indented = {}

    def indented_sentences(self, indent):
        """The sentences as continuation lines of the given indent."""
        if indent not in self._indented:
            self._indented[indent] = [[" " * indent + piece for piece in sentence]
                                      for sentence in self.sentences]
        return self._indented[indent]

    @staticmethod
    def name(rng):
        tail = rng.choice(("", "", str(rng.randrange(10, 999)),
                           "".join(rng.choices("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-",
                                               k=rng.randrange(1, 4)))))
        return (rng.choice(STEMS) + tail)[:8] + "." + rng.choice(EXTENSIONS)

    @staticmethod
    def sentence(rng):
        """A continuation line's sentence: a common one, often with a detail of its own."""
        r = rng.random()
        if r < 0.15:
            return "Autor: %s, Fido 2:%d/%d" % (rng.choice(AUTHORS), rng.randrange(240, 250),
                                                rng.randrange(1, 9999))
        if r < 0.22:
            return "Getestet mit %s v%d.%d unter %s." % (rng.choice(PRODUCTS), rng.randrange(1, 8),
                                                         rng.randrange(0, 99), rng.choice(PLATFORMS))
        text = rng.choice(SENTENCES)
        if r < 0.6:
            text = "%s, %s." % (text.rstrip(".!"), rng.choice(NOTES_DE + NOTES_EN))
        return text

    @staticmethod
    def description(rng):
        product = rng.choice(PRODUCTS)
        version = "v%d.%d" % (rng.randrange(1, 8), rng.randrange(0, 99))
        if rng.random() < 0.7:
            kind, note = rng.choice(KINDS_DE), rng.choice(NOTES_DE)
            return rng.choice(("%s %s - %s für %s, %s" % (product, version, kind,
                                                          rng.choice(PLATFORMS), note),
                               "%s für %s (%s)" % (kind, rng.choice(PLATFORMS), note),
                               "Neue Version des %s %s, %s" % (product, version, note)))
        kind, note = rng.choice(KINDS_EN), rng.choice(NOTES_EN)
        return rng.choice(("%s %s - %s for %s" % (product, version, kind, rng.choice(PLATFORMS)),
                           "%s %s: %s, %s" % (product, version, kind, note)))


def heading(rng, number, title):
    """The lines that open an area, in one of the framings of real lists."""
    kind = rng.randrange(6)
    if kind == 0:
        text = " Bereich %d: %s " % (number, title)
        return ["╔" + "═" * 76 + "╗", "║" + text.ljust(76) + "║", "╚" + "═" * 76 + "╝"]
    if kind == 1:
        text = " Area %d - %s " % (number, title)
        return ["┌" + "─" * 76 + "┐", "│" + text.ljust(76) + "│", "└" + "─" * 76 + "┘"]
    if kind == 2:
        text = "│ #%3d │ %-45s Access Level : %5d │" % (number, title, rng.choice((5, 20, 100)))
        return ["╒══════╤" + "═" * (len(text) - 9) + "╕", text, "╘══════╧" + "═" * (len(text) - 9) + "╛"]
    if kind == 3:
        text = "   Filearea %d: %s   " % (number, title)
        return ["-" * len(text), text, "-" * len(text)]
    if kind == 4:
        return ["File Area : %s" % title]
    text = "═══ Dateibereich %d ═══ %s " % (number, title)
    return [text + "═" * max(3, 79 - len(text))]


class ListWriter:
    """One list: its title, then areas until the size is reached, then its closing box."""

    def __init__(self, vocabulary, seed):
        self.vocabulary = vocabulary
        self.rng = random.Random(seed)
        self.board = self.rng.choice(BOARDS)
        self.entries = 0
        self.areas = 0

    def title(self):
        rng = self.rng
        lines = ["Dateiliste der Mailbox %s (2:%d/%d)" % (self.board, rng.randrange(240, 250),
                                                          rng.randrange(1, 9999)),
                 "Stand: %02d.%02d.199%d - Sysop: %s" % (rng.randrange(1, 29), rng.randrange(1, 13),
                                                         rng.randrange(3, 8), rng.choice(AUTHORS)),
                 "Neue Dateien: '*' hinter dem Datum oder NEU am Ende"]
        return (["╔" + "═" * 76 + "╗"] + ["║" + line.center(76) + "║" for line in lines]
                + ["╚" + "═" * 76 + "╝", ""])

    def closing(self):
        return ["", "%s: %d Dateien in %d Bereichen" % (self.board, self.entries, self.areas)]

    def area(self, most_entries):
        rng, v = self.rng, self.vocabulary
        self.areas += 1
        title = AREA_TITLES[(self.areas - 1) % len(AREA_TITLES)]
        lines = ["", ""] + heading(rng, self.areas, title) + [""]
        # Most areas are small, a few very large.
        typical = min(40, most_entries)
        count = max(1, min(most_entries, int(rng.paretovariate(1.3) * typical / 2)))
        self.entries += count
        indent = rng.choice((31, 31, 33, 24, 14))
        sentences = v.indented_sentences(indent)
        indent = " " * indent
        stubs = rng.choices(v.stubs, k=count)
        dates = rng.choices(v.dates, k=count)
        counters = rng.choices(v.counters, COUNTER_WEIGHTS, k=count)
        descriptions = rng.choices(v.descriptions, k=count)
        more = rng.choices((0, 1, 2, 3, 5, 9, 34), (600, 180, 100, 60, 40, 19, 1), k=count)
        picks = iter(rng.choices(sentences, k=sum(more)))
        odd = rng.choices(("", "new*", "star", "NEU", "NEW", "long", "13", "14", "sub"),
                          (9800, 80, 30, 20, 10, 20, 10, 10, 20), k=count)
        add, extend = lines.append, lines.extend
        for i in range(count):
            head, tail = descriptions[i]
            date = dates[i] + " "
            counter = counters[i]
            if odd[i]:
                kind = odd[i]
                if kind == "new*":
                    date = date[:-1] + "*"
                elif kind == "star":
                    counter += " *%d" % rng.randrange(1, 10)
                elif kind in ("NEU", "NEW"):
                    head += " " + kind
                elif kind == "long":
                    long_text = [head, *tail]
                    for sentence in rng.choices(v.sentences, k=5):
                        long_text += sentence
                    head, tail = " ".join(long_text), ()
                elif kind == "sub":
                    sub = rng.choice(AREA_TITLES)
                    extend(("", " " + sub, " " + "-" * len(sub), ""))
            add(stubs[i] + date + counter + " " + head)
            for piece in tail:
                add(indent + piece)
            for _ in range(more[i]):
                extend(next(picks))
            if odd[i] == "13":
                add(" " * 13 + "Diese Zeile beendet den Eintrag.")
            elif odd[i] == "14":
                add(" " * 14)
        lines += ["", "Dateien in diesem Bereich: %d" % count]
        return lines

    def write(self, out, size, eol):
        """Writes the list to out (a binary file) until it holds at least size bytes; gives
        the number of bytes written."""
        written = 0

        def put(lines):
            nonlocal written
            data = codecs.charmap_encode(eol.join(lines) + eol, "strict", CP437)[0]
            out.write(data)
            written += len(data)

        put(self.title())
        # Small lists get small areas, so that even 100 KB hold many of them.
        most_entries = min(6000, max(10, size // 8000))
        while written < size:
            chunk, pending = [], 0
            while written + pending < size and pending < MIB:
                lines = self.area(most_entries)
                chunk += lines
                pending += sum(map(len, lines)) + len(lines) * len(eol)  # a byte a character
            put(chunk)
        put(self.closing())
        return written


def write_collection(vocabulary, args, eol):
    """count lists of min_kb to max_kb in directory; every gzip_every-th one gzip'd."""
    rng = random.Random(args.seed)
    os.makedirs(args.collection, exist_ok=True)
    total = 0
    for i in range(1, args.count + 1):
        size = rng.randrange(args.min_kb * 1000, args.max_kb * 1000 + 1)
        name = os.path.join(args.collection, "liste%04d.lst" % i)
        writer = ListWriter(vocabulary, rng.randrange(1 << 30))
        if args.gzip_every and i % args.gzip_every == 0:
            # No name and no time in the gzip header: the same bytes every time.
            with open(name + ".gz", "wb") as raw, gzip.GzipFile("", "wb", 6, raw, mtime=0) as out:
                total += writer.write(out, size, eol)
        else:
            with open(name, "wb", buffering=MIB) as out:
                total += writer.write(out, size, eol)
    return total


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("--size-mb", type=float, default=10,
                        help="one list of at least this many MiB (default 10)")
    parser.add_argument("-o", "--output", help="the list's file (default: standard output)")
    parser.add_argument("--collection", metavar="DIR", help="make many lists in DIR instead")
    parser.add_argument("--count", type=int, default=2000, help="lists in the collection (2000)")
    parser.add_argument("--min-kb", type=int, default=100, help="smallest list in KB (100)")
    parser.add_argument("--max-kb", type=int, default=1000, help="largest list in KB (1000)")
    parser.add_argument("--gzip-every", type=int, default=4,
                        help="every Nth list of the collection is gzip'd (4; 0: none)")
    parser.add_argument("--lf", action="store_true", help="LF line ends instead of CR LF")
    args = parser.parse_args(argv)
    if args.min_kb > args.max_kb:
        parser.error("--min-kb is larger than --max-kb")
    eol = "\n" if args.lf else "\r\n"
    vocabulary = Vocabulary(random.Random(args.seed))
    if args.collection:
        write_collection(vocabulary, args, eol)
    elif args.output:
        with open(args.output, "wb", buffering=MIB) as out:
            ListWriter(vocabulary, args.seed).write(out, int(args.size_mb * MIB), eol)
    else:
        try:
            ListWriter(vocabulary, args.seed).write(sys.stdout.buffer, int(args.size_mb * MIB), eol)
            sys.stdout.buffer.flush()
        except BrokenPipeError:
            # The reader went away (| head): nothing more to say.
            os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    return 0


if __name__ == "__main__":
    sys.exit(main())
