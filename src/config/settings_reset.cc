#include "config/settings_reset.h"

#include <string>

#include "base/settings.h"
#include "base/translation.h"

namespace zeb {

namespace {

OutputText repeated(char c) {
  return OutputText(std::string(79, c));
}

}  // namespace

void reset_settings(Settings& settings, ArgumentList& args, TranslationTable& translation) {
  Settings& s = settings;
  s.such.clear();
  for (auto* list :
       {&s.include, &s.exclude, &s.oinclude, &s.areasign, &s.areainclude, &s.areaexclude})
    list->clear();
  for (auto& list : s.fileliste) list.clear();
  s.space = '_';
  // One blank after the dashes, where the start default has 23.
  std::string dashes(80, '-');
  dashes.back() = ' ';
  s.areanameline1.assign(dashes);
  s.areanameline2 = s.areanameline1;
  s.neufiles = s.allareanameoutput = s.areaexclude_all = s.showareanames = false;
  s.line1 = repeated('=');
  s.line2 = repeated('-');
  s.line3 = repeated('=');
  s.btext = s.etext = off_text();
  s.output_to_file = false;
  s.foundfile.assign("OFF");
  for (auto& text : s.footer_slots) text = off_text();
  for (auto& text : s.cmdfooter) text = off_text();
  for (auto& set : s.footer)
    for (auto& text : set) text = off_text();
  s.mask = s.delete_foundfile = s.append_foundfile = false;
  s.filelist_choice = 4;
  s.kill_downloadcounter = s.delete_downloadcounter = false;
  s.translate_nonascii = s.translate_umlaute = s.screenoutput = false;
  args.clear();
  s.force_errorlevel_0 = false;
  // The translation file's path is worked out afresh whenever the table is filled.
  translation.clear();
  s.neufsign.clear();
  s.areacontrol = false;
  s.cmdline_list_active = true;
  s.cmdftrextd = false;
}

}  // namespace zeb
