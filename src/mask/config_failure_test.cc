/*
 * Checks both effects of the failure screen: the report text that reaches the output channel and
 * the state in which the console is left.
 */
#include "mask/config_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "console/screen_model.h"
#include "output/channel.h"
#include "output/error_report.h"

namespace zeb {
namespace {

TEST(ConfigFailure, ReportOnAClearedWholeScreen) {
  std::string out_text;
  Channel out(&out_text, LineEnds::kCrLf);
  Settings settings;
  ErrorReport report(out, settings);
  ScriptedKeys keys;
  ScreenConsole con(keys);
  // The blue text lands in row 1, outside the window set next, so a clear limited to that window
  // would leave it standing.
  con.con_set_background(kBlue);
  con.con_write("mask");
  con.con_window(3, 3, 80, 25);
  show_config_failure(con, report, "/dir/OUT.ZEB");
  out.flush();
  // The literal is split after \x94 because the "ff" that follows would be read as more hex digits
  // of the escape.
  EXPECT_EQ(out_text,
            "ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\r\r\n"
            "Ausgabe Config-Filename: /dir/OUT.ZEB\r\r\n"
            "\a*** Ausgabe Config-File kann nicht ge\x94"
            "ffnet werden bzw. ist fehlerhaft! ***\r\r\n"
            "M\x94glicher Grund: Das Config File existiert evtl. schon und ist schreib-\r\r\n"
            "gesch\x81tzt. Oder es gibt ein Verzeichnis mit gleichem Namen+Endung\r\r\n");
  EXPECT_EQ(render_lines(con.model())[0], "");
  EXPECT_EQ(attribute_runs(con.model(), 1), "07*80");
  EXPECT_EQ(con.con_text_info().win_top, 1);
}

}  // namespace
}  // namespace zeb
