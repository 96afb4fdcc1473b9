/*
 * Widens the window to the full screen before clearing, so that nothing outside a smaller window
 * stays behind the report.
 */
#include "mask/config_failure.h"

#include "console/widgets.h"
#include "output/error_report.h"

namespace zeb {

void show_config_failure(Console& console, ErrorReport& report, const std::string& path) {
  console.con_window(1, 1, 80, 25);
  normal_colors(console);
  console.con_clear();
  report.write(Fault{Fault::What::kConfigUnsaved, path});
}

}  // namespace zeb
