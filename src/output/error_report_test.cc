/*
 * Checks the exact bytes of both report layouts by letting a Channel write into a string. Tables
 * pair a Fault with the text expected for it, and each case gets its own string and channel, so
 * nothing carries over. The channel is flushed before the comparison, since output may still sit
 * in its buffer. The faults' texts end in a bare line feed, and the channel's LineEnds setting
 * decides how that appears in the result.
 */
#include "output/error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "output/channel.h"

namespace zeb {
namespace {

// Ends in CR LF because the channels it is compared against are opened with kCrLf.
constexpr std::string_view kTitle = "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\n";

// Each fault as the driver (or the mask) writes it on standard output, a text channel.
TEST(ErrorReport, EachFaultAsItIsWritten) {
  using What = Fault::What;
  struct Case {
    Fault fault;
    std::string expected;
  };
  // Fields left out of a Fault stay empty: with no member the quoted name disappears, and with no
  // reason the system failure ends after its first line. The \a expected before each message
  // relies on nobeep being off in a default Settings.
  const Case cases[] = {
      {{What::kParameter, "-i\x84x", "Parameter zu lang!\n"},
       "Parameter: |-i\x84x|\r\n\aParameter zu lang!\r\n"},
      {{What::kConfigMissing, "/p/ZEB.ZEB"},
       "Gesuchter Config-Filename: /p/ZEB.ZEB\r\n\a*** Config-File nicht vorhanden bzw. "
       "fehlerhaft! ***\r\nWenn KEIN Config-File verwendet werden soll, bitte Parameter '-c' "
       "angeben!!!\r\n"},
      {{What::kListUnopened, "a.lst", "Fileliste nicht vorhanden bzw. fehlerhaft!\n"},
       "Fileliste: |a.lst|\r\n\aFileliste nicht vorhanden bzw. fehlerhaft!\r\n"},
      {{What::kListUnfinished, "a.zip", "Fehler beim Entpacken der Fileliste!\nkaputt\n", "m.lst"},
       "Fileliste: |a.zip|\r\n\aFehler beim Entpacken der Fileliste!\r\n\"m.lst\" kaputt\r\n"},
      {{What::kListUnfinished, "a.lst", "Fehler beim Lesen der Fileliste!\n"},
       "Fileliste: |a.lst|\r\n\aFehler beim Lesen der Fileliste!\r\n"},
      {{What::kOutOfMemory, ""}, "\aNicht genug Speicher frei!\r\n"},
      {{What::kSystemFailure, "", "Resource temporarily unavailable"},
       "\aSystemfehler!\r\nResource temporarily unavailable\r\n"},
      {{What::kSystemFailure, ""}, "\aSystemfehler!\r\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    Channel out(&text, LineEnds::kCrLf);
    Settings settings;
    ErrorReport report(out, settings);
    report.write(c.fault);
    out.flush();
    EXPECT_EQ(text, std::string(kTitle) + c.expected) << c.fault.name;
  }
}

// nobeep is set after the report object is built, so a copy of the settings taken in the
// constructor would still put \a before the message.
TEST(ErrorReport, NobeepIsReadWhenTheFaultIsWritten) {
  std::string text;
  Channel out(&text, LineEnds::kCrLf);
  Settings settings;
  ErrorReport report(out, settings);
  settings.nobeep = true;
  report.write(Fault{Fault::What::kParameter, "x", "Parameter zu lang!\n"});
  out.flush();
  EXPECT_EQ(text, std::string(kTitle) + "Parameter: |x|\r\nParameter zu lang!\r\n");
}

// A fault of a list of a directory: one line on standard error, the texts' line ends as
// blanks, the member (if any) before the cause.
TEST(ErrorReport, ListFaultsInOneLine) {
  using What = Fault::What;
  struct Case {
    Fault fault;
    std::string expected;
  };
  // Reasons appear with and without a final line end, and both must give exactly one at the end of
  // the record. In the fourth case the first line end parts reason from cause, and the one inside
  // "zwei\nZeilen\n" becomes a blank. The last has no cause, so no blank may trail after the
  // reason.
  const Case cases[] = {
      {{What::kListUnopened, "d/a.lst", "Permission denied"},
       "zeb: Fileliste |d/a.lst| \x81"
       "bersprungen: Permission denied\n"},
      {{What::kDirectoryUnread, "d/sub", "Permission denied"},
       "zeb: Verzeichnis |d/sub| \x81"
       "bersprungen: Permission denied\n"},
      {{What::kListUnopened, "d/a.arj", "ARJ-Archive k\x94nnen nicht gelesen werden!\n"},
       "zeb: Fileliste |d/a.arj| \x81"
       "bersprungen: ARJ-Archive k\x94nnen nicht gelesen werden!\n"},
      {{What::kListUnfinished, "d/a.zip", "Fehler beim Entpacken der Fileliste!\nzwei\nZeilen\n",
        "m.lst"},
       "zeb: Fileliste |d/a.zip| nicht zu Ende gelesen: Fehler beim Entpacken der Fileliste! "
       "\"m.lst\" zwei Zeilen\n"},
      {{What::kListUnfinished, "d/a.lst", "Fehler beim Lesen der Fileliste!\n"},
       "zeb: Fileliste |d/a.lst| nicht zu Ende gelesen: Fehler beim Lesen der Fileliste!\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    // With kLf the line feed is expected unchanged, as the single line end of the record.
    Channel err(&text, LineEnds::kLf);
    report_in_one_line(err, c.fault);
    err.flush();
    EXPECT_EQ(text, c.expected) << c.fault.name;
  }
}

}  // namespace
}  // namespace zeb
