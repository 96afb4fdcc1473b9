#include "output/error_report.h"

#include "base/settings.h"
#include "output/channel.h"

namespace zeb {

void ErrorReport::title_line(const char* line_end) {
  out_.write_text(kShortName);
  out_.write_text(" ");
  out_.write_text(kVersion);
  out_.write_text(" (");
  out_.write_text(kFullName);
  out_.write_text(")");
  out_.write_text(line_end);
}

void ErrorReport::beep() {
  if (!settings_.nobeep) out_.write_text("\a");
}

void ErrorReport::text(std::string_view bytes) {
  out_.write_text(bytes);
}

void ErrorReport::name(std::string_view name) {
  out_.write_name(name);
}

void ErrorReport::concerning(const char* label, std::string_view name, const char* after_name,
                             std::string_view message) {
  title_line();
  out_.write_text(label);
  out_.write_name(name);
  out_.write_text(after_name);
  beep();
  out_.write_text(message);
}

void ErrorReport::refuse_parameter(std::string_view parameter, std::string_view reason) {
  concerning("Parameter: |", parameter, "|\n", reason);
}

bool add_argument(ArgumentList& args, std::string_view entry, ErrorReport& report) {
  if (args.size() >= ArgumentList::kMaxEntries) {
    report.refuse_parameter(entry, "Zu viele Parameter (max. 99)!\n");
    return false;
  }
  if (!args.add(entry)) {
    report.refuse_parameter(entry, "Parameter zu lang!\n");
    return false;
  }
  return true;
}

}  // namespace zeb
