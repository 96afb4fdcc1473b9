/*
 * Turns a Fault into German text on a Channel, in two layouts. The multi-line one starts with the
 * title line, then names what is concerned, sounds the tone and gives the message; a switch on the
 * fault's kind picks the wording. The one-line layout takes its channel as an argument and uses
 * neither title nor tone. Both split the reason of an unfinished list at its first line end, so
 * that the member can stand before the cause.
 */
#include "output/error_report.h"

#include <string>

#include "base/settings.h"
#include "output/channel.h"

namespace zeb {

void ErrorReport::title_line(const char* line_end) {
  out_->write_text(kShortName);
  out_->write_text(" ");
  out_->write_text(kVersion);
  out_->write_text(" (");
  out_->write_text(kFullName);
  out_->write_text(")");
  out_->write_text(line_end);
}

void ErrorReport::beep() {
  // tone_ goes false for good in send_to; nobeep is looked up afresh through the reference.
  if (tone_ && !settings_.nobeep) out_->write_text("\a");
}

void ErrorReport::text(std::string_view bytes) {
  out_->write_text(bytes);
}

void ErrorReport::name(std::string_view name) {
  out_->write_name(name);
}

// The tone falls between name and message, so after_name has to bring the line end that closes the
// name's line.
void ErrorReport::concerning(const char* label, std::string_view name, const char* after_name,
                             std::string_view message) {
  title_line();
  out_->write_text(label);
  out_->write_name(name);
  out_->write_text(after_name);
  beep();
  out_->write_text(message);
}

void ErrorReport::refuse_parameter(std::string_view parameter, std::string_view reason) {
  concerning("Parameter: |", parameter, "|\n", reason);
}

void ErrorReport::write(const Fault& fault) {
  switch (fault.what) {
    case Fault::What::kParameter:
      refuse_parameter(fault.name, fault.why);
      break;
    case Fault::What::kConfigMissing:
      concerning("Gesuchter Config-Filename: ", fault.name, "\n",
                 "*** Config-File nicht vorhanden bzw. fehlerhaft! ***\n");
      text("Wenn KEIN Config-File verwendet werden soll, bitte Parameter '-c' angeben!!!\n");
      break;
    case Fault::What::kConfigUnsaved:
      // Written over the mask's screen, whose lines end in CR LF.
      title_line("\r\n");
      text("Ausgabe Config-Filename: ");
      name(fault.name);
      text("\r\n");
      // The literal below is split after \x94 because a hex escape takes in every hex digit that
      // follows, here the f's of "ffnet".
      beep();
      text(
          "*** Ausgabe Config-File kann nicht ge\x94"
          "ffnet werden bzw. ist fehlerhaft! ***\r\n");
      text("M\x94glicher Grund: Das Config File existiert evtl. schon und ist schreib-\r\n");
      text("gesch\x81tzt. Oder es gibt ein Verzeichnis mit gleichem Namen+Endung\r\n");
      break;
    // The reason goes out as it stands, so it must carry its own line end.
    case Fault::What::kListUnopened:
    case Fault::What::kDirectoryUnread:
      concerning("Fileliste: |", fault.name, "|\n", fault.why);
      break;
    case Fault::What::kListUnfinished: {
      // The member a fault happened in, if any, heads the line of its cause.
      const std::size_t first = fault.why.find('\n') + 1;
      // For "Fehler beim Lesen der Fileliste!\n" first is 33, the length of the text, and the
      // cause is empty. With no line end, npos + 1 wraps to 0 and the whole reason counts as
      // cause.
      concerning("Fileliste: |", fault.name, "|\n", std::string_view(fault.why).substr(0, first));
      if (!fault.member.empty()) {
        text("\"");
        name(fault.member);
        text("\" ");
      }
      text(std::string_view(fault.why).substr(first));
      break;
    }
    case Fault::What::kOutOfMemory:
      title_line();
      beep();
      text("Nicht genug Speicher frei!\n");
      break;
    case Fault::What::kSystemFailure:
      title_line();
      beep();
      text("Systemfehler!\n");
      // This reason comes without a line end, so one is added; an empty one gets no line.
      if (!fault.why.empty()) {
        text(fault.why);
        text("\n");
      }
      break;
  }
}

namespace {

// One of the program's texts in one line: its line ends as blanks, the last ones dropped.
void write_one_line(Channel& err, std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::string line(text);
  for (char& c : line)
    if (c == '\n') c = ' ';
  err.write_text(line);
}

}  // namespace

void report_in_one_line(Channel& err, const Fault& fault) {
  std::string_view reason = fault.why;
  std::string_view cause;
  // Split for the same reason as above: the "be" after \x81 would be read as hex digits.
  std::string_view what =
      "\x81"
      "bersprungen";
  if (fault.what == Fault::What::kListUnfinished) {
    what = "nicht zu Ende gelesen";
    const std::size_t first = reason.find('\n') + 1;
    cause = reason.substr(first);
    reason = reason.substr(0, first);
  }
  err.write_text("zeb: ");
  err.write_text(fault.what == Fault::What::kDirectoryUnread ? "Verzeichnis" : "Fileliste");
  err.write_text(" |");
  err.write_name(fault.name);
  err.write_text("| ");
  err.write_text(what);
  err.write_text(": ");
  write_one_line(err, reason);
  // Without a cause the member is dropped too, unlike in write().
  if (!cause.empty()) {
    err.write_text(" ");
    if (!fault.member.empty()) {
      err.write_text("\"");
      err.write_name(fault.member);
      err.write_text("\" ");
    }
    write_one_line(err, cause);
  }
  err.write_text("\n");
}

}  // namespace zeb
