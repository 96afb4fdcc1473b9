/*
 * Lays a framed page of fixed text over the console, waits for one key and takes the page away.
 * The text is a constant table that one function walks, and the box has to be drawn before it, as
 * it sets the window the text positions count from.
 */
#include "mask/help_screen.h"

#include "console/keys.h"
#include "console/widgets.h"
#include "mask/saved_screen.h"

namespace zeb {

namespace {

// The row counts from the top of the screen, so printing takes 1 off: row 6 goes to row 5 of a
// window that starts at row 2. The text is in the DOS code page, where \x84 shows as ä.
struct HelpLine {
  int row;  // screen row
  PcColor colour;
  const char* text;
};

// Written as they stand: the trailing blanks paint the background.
constexpr HelpLine kLines[] = {
    {2, kWhite, "ALT + S      ==>  1. Pos. SUCH                     "},
    {3, kWhite, "ALT + I/E/O  ==>  1. Pos. INCLUDE/EXCLUDE/OINCLUDE "},
    {4, kWhite, "CRSR Up/Down ==>  1 Feld nach oben/unten           "},
    {6, kWhite, "ALT + C      ==>  Aktuelles Config-File w\x84hlen     "},
    {7, kWhite, "STRG + E     ==>  Aktuelles Config-File editieren  "},
    {9, kYellow, "STRG+ENTER   ==>  Suche beginnen!                  "},
    {10, kYellow, "ESC          ==>  Programm-Abbruch                 "},
    {12, kWhite, "F2           ==>  Filenamesuche (Suchbegriff im Filenamen!)"},
    {13, kWhite, "F3           ==>  Neufiles (Nur _neue_ Files!)     "},
    {14, kWhite, "F4           ==>  Optionen (Showareanames, Transl.NonASCII,"},
    {15, kWhite, "                  Kill Downloadcounter)            "},
    {16, kWhite, "ALT-F1       ==>  Areainclude/-exclude             "},
    {17, kWhite, "                  In diesem Untermen\x81 k\x94nnen Areas bei der"},
    {18, kWhite, "                  Suche ein-/ausgeschlossen werden."},
    {19, kWhite, "ALT-F2       ==>  Filelisten-Auswahl               "},
    {20, kWhite, "                  Hier kann die Default-Fileliste  "},
    {21, kWhite, "                  (Commandline) ge\x84ndert oder eine "},
    {22, kWhite, "                  der 3 alternativen Filelisten    "},
    {23, kWhite, "                  ausgew\x84hlt werden.               "},
};

}  // namespace

void show_mask_help(Console& con) {
  // Taken before the box is drawn, so that it holds the screen underneath.
  SavedScreen saved(con);
  draw_box(con, 10, 1, 70, 24, kBlue, kCyan, "ZEB-Eingabemaske - Hilfe", true);
  con.con_cursor(CursorShape::kHidden);
  // The box leaves its inside (columns 11-69, rows 2-24) as the window.
  for (const HelpLine& line : kLines)
    show_text(con, line.text, 1, line.row - 1, line.colour, kCyan, 0);
  read_key(con);
  // Set to the block outright; the shape from before the call isn't looked up.
  con.con_cursor(CursorShape::kBlock);
  saved.restore();
}

}  // namespace zeb
