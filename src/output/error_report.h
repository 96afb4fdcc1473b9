// The program's error reports on standard output: a title line, what is concerned, the
// warning tone, the message. Whoever reports decides how the run goes on.
#pragma once

#include <string_view>

#include "base/fault.h"

namespace zeb {

class Channel;
struct Settings;

class ErrorReport {
 public:
  // nobeep is read from settings at each report (a config file may set it on the way).
  ErrorReport(Channel& out, const Settings& settings) : out_(&out), settings_(settings) {}

  // From now on the reports go to channel (standard error, when standard output carries lines
  // for other programs), without the tone.
  void send_to(Channel& channel) {
    out_ = &channel;
    tone_ = false;
  }

  // The first line of every error report.
  void title_line(const char* line_end = "\n");
  // The warning tone (a BEL on standard output) unless nobeep is set.
  void beep();
  // One of the program's own texts.
  void text(std::string_view bytes);
  // A name (a file, an archive member, an argument), shown as names are.
  void name(std::string_view name);
  // Title line, label, the name of what is concerned (shown as names are), after_name, the
  // tone, the message.
  void concerning(const char* label, std::string_view name, const char* after_name,
                  std::string_view message);
  // An argument or config value that does not fit: the process is to end with status 1.
  void refuse_parameter(std::string_view parameter, std::string_view reason);
  // The report of a fault (the one-line ones of a directory's lists excepted).
  void write(const Fault& fault);

 private:
  Channel* out_;
  const Settings& settings_;
  bool tone_ = true;
};

// A fault of a list of a directory (one passed over, one not read to its end) in one line on
// standard error: "zeb: Fileliste |PATH| WHAT: REASON "MEMBER" CAUSE".
void report_in_one_line(Channel& err, const Fault& fault);

}  // namespace zeb
