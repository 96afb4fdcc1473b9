#include "driver/run_plan.h"

#include "base/settings.h"

namespace zeb {

namespace {

// The footers that follow the end text: the command-line list's twelve (the last six only
// with cmdftrextd), or the six of the fileliste chosen in the mask. A footer that starts
// with a line feed is switched off.
void choose_footers(const Settings& s, RunPlan& plan) {
  const bool command_line_list = s.list_choice == 0;
  const OutputText* set =
      command_line_list ? s.cmdfooter.data() : s.footer[s.list_choice - 1].data();
  const std::size_t n = command_line_list ? s.cmdfooter.size() : s.footer[0].size();
  for (std::size_t i = 0; i < plan.footers.size(); ++i) {
    if (i >= n) {
      plan.footers[i] = off_text();
    } else {
      const OutputText& text = set[i];
      plan.footers[i] = !text.empty() && text[0] == '\n' ? OutputText("OFF") : text;
    }
  }
  plan.footer_count = !s.print_footers ? 0 : command_line_list && s.cmdftrextd ? 12 : 6;
}

}  // namespace

bool make_run_plan(const Settings& s, const ArgumentList& args, const LongOptions& options,
                   RunPlan& plan) {
  // "*" stands for fileliste0.
  if (!s.suchdatei.empty() && s.suchdatei[0] == '*') {
    if (!plan.list.assign(s.fileliste[0].view())) return false;
  } else {
    plan.list = s.suchdatei;
  }

  plan.such = s.such;
  plan.include = s.include;
  plan.exclude = s.exclude;
  plan.oinclude = s.oinclude;
  plan.filenamesuche = s.filenamesuche;
  plan.neufiles = s.neufiles;
  plan.neufsign = s.neufsign;
  plan.space = s.space;

  plan.areasign = s.areasign;
  plan.areainclude = s.areainclude;
  plan.areaexclude = s.areaexclude;
  plan.showareanames = s.showareanames;
  plan.allareanameoutput = s.allareanameoutput;
  // Areas named in place of search terms: only the area listing is wanted.
  plan.areas_only = args.size() > 1 && args[1].view().substr(0, 2) == "-#";
  plan.echo_areas = s.areacontrol && !plan.areas_only;
  plan.areanameline1 = s.areanameline1;
  plan.areanameline2 = s.areanameline2;

  plan.output_to_file = s.output_to_file;
  plan.foundfile = s.foundfile;
  plan.append_foundfile = s.append_foundfile;
  plan.screenoutput = s.screenoutput;

  plan.line1 = s.line1;
  plan.line2 = s.line2;
  plan.line3 = s.line3;
  plan.nolines = s.nolines;
  plan.btext = s.btext;
  plan.etext = s.etext;
  choose_footers(s, plan);

  plan.translate_nonascii = s.translate_nonascii;
  plan.translate_umlaute = s.translate_umlaute;
  plan.kill_downloadcounter = s.kill_downloadcounter;
  plan.downloadcountersign = s.downloadcountersign;
  plan.delete_downloadcounter = s.delete_downloadcounter;

  plan.force_errorlevel_0 = s.force_errorlevel_0;
  plan.options = options;
  return true;
}

}  // namespace zeb
