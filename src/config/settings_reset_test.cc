/*
 * Checks reset_settings in one pass: give the fields values of their own, reset once, then
 * compare. The first part of the setup covers what must go back to a default, the part marked as
 * kept covers what must survive into the next cycle. A field added to the settings belongs in one
 * of the two, with a matching check after the call.
 */
#include "config/settings_reset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/settings.h"
#include "base/translation.h"

namespace zeb {
namespace {

TEST(SettingsReset, PutsEverythingListedBackAndKeepsTheRest) {
  // The records a reset works on, as one piece like the program holds them.
  struct Records {
    Settings settings;
    ArgumentList args;
    TranslationTable translation;
  };
  auto records = std::make_unique<Records>();
  Records& p = *records;
  Settings& s = p.settings;
  // An untouched Settings to compare with, for fields whose reset value equals their starting
  // value.
  const auto defaults = std::make_unique<Settings>();

  for (auto* list :
       {&s.include, &s.exclude, &s.oinclude, &s.areasign, &s.areainclude, &s.areaexclude})
    list->add("x");
  s.such.add("x");
  s.neufsign.add("*");
  for (auto& list : s.fileliste) list.assign("L");
  s.space = '#';
  s.areanameline1.assign("a");
  s.areanameline2.assign("b");
  s.line1.assign("1");
  s.line2.assign("2");
  s.line3.assign("3");
  s.btext.assign("b");
  s.etext.assign("e");
  s.foundfile.assign("RES");
  for (auto& text : s.cmdfooter) text.assign("cmd\n");
  for (auto& set : s.footer)
    for (auto& text : set) text.assign("set\n");
  // list_choice, output_to_file and kill_downloadcounter are put back by statements of their own
  // in reset_settings, not by the presets of the key table.
  s.list_choice = 2;
  // Pointers, so that the same list serves to set the flags before the reset and to check them
  // after it. A new flag that must be cleared needs just an entry here.
  bool* flags[] = {&s.neufiles,
                   &s.allareanameoutput,
                   &s.showareanames,
                   &s.output_to_file,
                   &s.mask,
                   &s.delete_foundfile,
                   &s.append_foundfile,
                   &s.kill_downloadcounter,
                   &s.delete_downloadcounter,
                   &s.translate_nonascii,
                   &s.translate_umlaute,
                   &s.screenoutput,
                   &s.force_errorlevel_0,
                   &s.areacontrol,
                   &s.cmdftrextd};
  for (bool* flag : flags) *flag = true;
  p.args.add("LIST");
  p.args.add("-ix");
  p.translation.build_default_table();
  // Kept:
  s.nobeep = s.filenamesuche = s.nolines = s.reload_config = true;
  s.print_footers = false;
  s.mask_file.assign("OUT");
  s.downloadcountersign = {'[', ']'};
  s.editor.assign("vi");
  s.suchdatei.assign("LIST");
  s.program_path.assign("/dir/zeb");
  s.config_stem.assign("MY");
  s.config_path.assign("/dir/MY.ZEB");
  s.reload_config_path.assign("/dir/NEW.ZEB");

  reset_settings(p.settings, p.args, p.translation);

  for (auto* list :
       {&s.include, &s.exclude, &s.oinclude, &s.areasign, &s.areainclude, &s.areaexclude}) {
    EXPECT_EQ(list->size(), 0u);
    // Index 0 of an emptied list must read as empty text: the old entry may not show through, even
    // to code that does not look at the size first.
    EXPECT_EQ((*list)[0].view(), "");
  }
  EXPECT_EQ(s.such.size(), 0u);
  EXPECT_EQ(s.such[0].view(), "");
  EXPECT_EQ(s.neufsign.size(), 0u);
  for (auto& list : s.fileliste) EXPECT_EQ(list.view(), "");
  EXPECT_EQ(s.space, '_');
  // One blank after the dashes, not the 23 of the start.
  EXPECT_EQ(s.areanameline1.view(), std::string(79, '-') + " ");
  // Written out instead of compared with defaults, because the reset value of these two lines
  // differs from the starting one.
  EXPECT_EQ(s.areanameline2.view(), std::string(79, '-') + " ");
  EXPECT_EQ(s.line1.view(), defaults->line1.view());
  EXPECT_EQ(s.line2.view(), defaults->line2.view());
  EXPECT_EQ(s.line3.view(), defaults->line3.view());
  EXPECT_EQ(s.btext.view(), off_text().view());
  EXPECT_EQ(s.etext.view(), off_text().view());
  EXPECT_EQ(s.foundfile.view(), "OFF");
  for (auto& text : s.cmdfooter) EXPECT_EQ(text.view(), off_text().view());
  for (auto& set : s.footer)
    for (auto& text : set) EXPECT_EQ(text.view(), off_text().view());
  EXPECT_EQ(s.list_choice, 0u);
  for (bool* flag : flags) EXPECT_FALSE(*flag) << flag - flags[0];
  EXPECT_EQ(p.args.size(), 0u);
  EXPECT_EQ(p.args[0].view(), "");
  EXPECT_EQ(p.translation.size(), 0u);

  // The first three belong to config keys and survive through their reset presets. reload_config
  // survives because reset_settings does not touch it.
  EXPECT_TRUE(s.nobeep && s.filenamesuche && s.nolines && s.reload_config);
  EXPECT_FALSE(s.print_footers);
  EXPECT_EQ(s.mask_file.view(), "OUT");
  // The signs are kept although kill_downloadcounter, which makes the writer save them, is
  // switched off.
  EXPECT_EQ(s.downloadcountersign, (std::array<char, 2>{'[', ']'}));
  EXPECT_EQ(s.editor.view(), "vi");
  EXPECT_EQ(s.suchdatei.view(), "LIST");
  EXPECT_EQ(s.program_path.view(), "/dir/zeb");
  EXPECT_EQ(s.config_stem.view(), "MY");
  EXPECT_EQ(s.config_path.view(), "/dir/MY.ZEB");
  EXPECT_EQ(s.reload_config_path.view(), "/dir/NEW.ZEB");
}

}  // namespace
}  // namespace zeb
