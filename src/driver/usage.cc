/*
 * Shows the usage either as two coloured console screens with a key prompt between them, or as one
 * plain text on the error channel. Both forms come from the same two step tables: play sends each
 * step to the console, while write_plain keeps just the texts. The result tells the caller whether
 * the user left with Esc at the prompt or the usage was shown to its end. Colours and cursor shape
 * are console state that carries over from one step to the next, so the order of the calls
 * matters.
 */
#include "driver/usage.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "output/channel.h"

namespace zeb {

namespace {

// Shorter than a screen line: a banner of 80 would wrap and push the page down a row.
constexpr std::string_view kBanner =
    "ZANTO QUERBAN-TOLMIXERS 3.1 - (c) 1995-2026 ZANTO - Kontakt: Sysop";

enum class Step { kText, kColor, kBackground };

// One table entry; step decides which of the other two fields counts. Colour steps carry a null
// text, so check step before touching text.
struct UsageStep {
  Step step;
  PcColor color;
  const char* text;
};

// The colour is a filler here: play does not read it for a text step.
constexpr UsageStep text(const char* t) {
  return {Step::kText, kBlack, t};
}
constexpr UsageStep color(PcColor c) {
  return {Step::kColor, c, nullptr};
}
constexpr UsageStep background(PcColor c) {
  return {Step::kBackground, c, nullptr};
}

// The first screen after its banner, down to the prompt.
constexpr UsageStep kSyntaxScreen[] = {
    background(kBlack),
    color(kGreen),
    text("\r\n\r\n"),
    text("Syntax:"),
    color(kGrey),
    text("     ZEB <suchdatei> <suchbegriff1...suchbegriff50> [-switches]\r\n"),
    color(kGreen),
    text("Switches:"),
    color(kGrey),
    text("   -i<include>                -s<spacechar>\r\n"),
    text("            -e<exclude>                -d<ausgabedatei>\r\n"),
    text("            -o<oinclude>               -f nur in den Filenamen suchen\r\n"),
    text("            -l Default-Lines aus!      -c[configfile] ausschalten/wechseln\r\n"),
    text("            -n Neufiles                -![Filename] Eingabemaske aufrufen\r\n"),
    text("            -nf Keine Footer ausgeben      Bei Angabe eines Filenamens wird\r\n"),
    text("            -@ Ende mit Errorlevel 0 !     beim Verlassen der Maske ein\r\n"),
    text("                                           Config-File (.ZEB) erstellt.\r\n"),
    text("                                       -a Suchergebnis an Datei anh\x84ngen\r\n"),
    text("                                       -#i<AREA-include>\r\n"),
    text("                                       -#e<AREA-exclude>\r\n"),
    text("                                       -#n Anzeige Area-Name\r\n"),
    text("                                       -#a Ausgabe aller Area-Namen!\r\n"),
    text("                                           Dieser Switch kann auch _ohne_\r\n"),
    text("                                           Suchbegriff als 2. Parameter ange-\r\n"),
    text("                                           geben werden.\r\n\r\n"),
    text("           Der 1. Parameter <suchdatei> muss IMMER angegeben werden!!!\r\n"),
    text("           Bei Angabe von \"*\" wird die Fileliste0 verwendet.\r\n"),
    text("           (Nat\x81rlich nur, wenn in der .ZEB-Datei angegeben...)\r\n"),
};

// A hex escape swallows every hex digit after it. The 'r' after \x81 ends it, but a letter from a
// to f there would need the literal split in two.
constexpr const char* kPrompt =
    "--- Eine beliebige Taste f\x81r die Beispiele oder ESC f\x81r Abbruch ---";

// The second screen after its banner.
constexpr UsageStep kExampleScreen[] = {
    color(kGreen),
    text("\r\n\r\nBeispiele:\r\n"),
    color(kLightMagenta),
    text("\r\nZEB 10203040.lst 4dos ndos\r\n"),
    color(kGrey),
    text("sucht in der Datei 10203040.LST nach den Begriffen '4DOS' und 'NDOS'\r\n"),
    color(kLightMagenta),
    text("\r\nZEB 10203040.lst 4dos -iview -dfound.lst\r\n"),
    color(kGrey),
    text("sucht in der Datei 10203040.LST nach dem Begriff '4DOS'. Der String 'VIEW' mu\xe1\r\n"),
    text("in der Beschreibung enthalten sein. Das Suchergebnis wird in die Datei\r\n"),
    text("'FOUND.LST' umgeleitet.\r\n"),
    color(kLightMagenta),
    text("\r\nZEB 10203040.lst packer -eshell -oneu -onew -c -drequest.txt -a\r\n"),
    color(kGrey),
    text("sucht in der Datei 10203040.LST nach dem Begriff 'PACKER'. Der String 'SHELL'\r\n"),
    text("darf in der Beschreibung nicht enthalten sein, der Begriff 'NEU' oder 'NEW'\r\n"),
    text("mu\xe1 in der Beschreibung enthalten sein. Ein vorhandenes Configfile wird aus-\r\n"),
    text("geschalten. Das Suchergebnis wird an die Datei 'REQUEST.TXT' angeh\x84ngt.\r\n"),
};

// N is deduced from the array, so a table can grow without a count or an end mark to keep in step.
template <std::size_t N>
void play(Console& console, const UsageStep (&steps)[N]) {
  for (const UsageStep& s : steps) {
    switch (s.step) {
      case Step::kText:
        console.con_write(s.text);
        break;
      case Step::kColor:
        console.con_set_color(s.color);
        break;
      case Step::kBackground:
        console.con_set_background(s.color);
        break;
    }
  }
}

// Leaves the console on blue, so whatever follows must set its own background: the syntax table
// does so in its first step, the example table does not.
void banner(Console& console) {
  console.con_set_background(kBlue);
  console.con_set_color(kLightCyan);
  console.con_write(kBanner);
}

// Plain text for standard error: no colours, LF line ends.
template <std::size_t N>
void write_plain(Channel& err, const UsageStep (&steps)[N]) {
  for (const UsageStep& s : steps) {
    // Must come before the string is built, since constructing a std::string from the null text of
    // a colour step is undefined.
    if (s.step != Step::kText) continue;
    std::string t(s.text);
    std::string plain;
    // Drops the carriage returns of the console line ends: "\r\n\r\n" becomes "\n\n".
    for (char c : t)
      if (c != '\r') plain += c;
    err.write_text(plain);
  }
}

// Waits for a key; true when it was Esc.
bool wait_for_key(Console& console) {
  int code = console.con_getch();
  // An extended key arrives as 0 and then a second code. Reading that one too keeps it from being
  // taken for the next key, and code stays 0, so such a key never counts as Esc.
  if (code == 0) console.con_getch();
  return code == 27;
}

}  // namespace

UsageEnd show_usage(Console& console, Channel& err, std::string_view more_text) {
  // Without a terminal, or on one too small for the screens, the texts go to standard error.
  if (!console.interactive() || console.screen_too_small()) {
    // The banner has no line end of its own; the line ends that open the syntax table finish its
    // line.
    err.write_text(kBanner);
    write_plain(err, kSyntaxScreen);
    err.write_text("\n");
    write_plain(err, kExampleScreen);
    // Empty unless the long options were asked for; then the blank line is left out as well.
    if (!more_text.empty()) {
      err.write_text("\n");
      err.write_text(more_text);
    }
    return UsageEnd::kShown;
  }
  console.con_clear();
  banner(console);
  play(console, kSyntaxScreen);
  console.con_cursor(CursorShape::kHidden);
  console.con_goto(1, 25);
  console.con_set_color(kWhite);
  console.con_write(kPrompt);
  // Sent before the wait, so that the prompt is on the screen when the key is asked for.
  console.con_flush();
  bool esc = wait_for_key(console);
  // Undoes the hidden cursor and the banner and prompt colours for both ways on, before the key
  // decides between them.
  console.con_cursor(CursorShape::kUnderline);
  console.con_set_background(kBlack);
  console.con_set_color(kGrey);
  if (esc) {
    // Wipes the prompt from row 25 and leaves the cursor on the row above; the syntax page stays
    // on the screen.
    console.con_goto(1, 25);
    console.con_clear_eol();
    console.con_goto(1, 24);
    return UsageEnd::kLeft;
  }
  console.con_clear();
  console.con_cursor(CursorShape::kBlock);
  banner(console);
  // Without this the examples would be written on the banner's blue, as their table has no
  // background step.
  console.con_set_background(kBlack);
  play(console, kExampleScreen);
  console.con_flush();
  // No key is awaited after the examples. The block cursor stays until the caller resets the
  // console.
  return UsageEnd::kShown;
}

}  // namespace zeb
