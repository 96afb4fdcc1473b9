#include "mask/config_failure.h"

#include "console/widgets.h"
#include "output/error_report.h"

namespace zeb {

void show_config_failure(Console& console, ErrorReport& report, const std::string& path) {
  console.con_window(1, 1, 80, 25);
  normal_colors(console);
  console.con_clear();
  report.title_line("\r\n");
  report.text("Ausgabe Config-Filename: ");
  report.name(path);
  report.text("\r\n");
  report.beep();
  report.text(
      "*** Ausgabe Config-File kann nicht ge\x94"
      "ffnet werden bzw. ist fehlerhaft! ***\r\n");
  report.text("M\x94glicher Grund: Das Config File existiert evtl. schon und ist schreib-\r\n");
  report.text("gesch\x81tzt. Oder es gibt ein Verzeichnis mit gleichem Namen+Endung\r\n");
}

}  // namespace zeb
