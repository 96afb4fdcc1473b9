#include "driver/run_plan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/settings.h"

namespace zeb {
namespace {

struct Planned {
  Settings settings;
  ArgumentList args;
  RunPlan plan;
  LongOptions options;
  bool make() { return make_run_plan(settings, args, options, plan); }
};

// '*' stands for fileliste0, which must fit a list name; any other name is taken as given.
TEST(RunPlan, ListNameFromTheArgumentOrFileliste0) {
  auto p = std::make_unique<Planned>();
  p->settings.suchdatei.assign("a.lst");
  p->settings.fileliste[0].assign("all.lst");
  ASSERT_TRUE(p->make());
  EXPECT_EQ(p->plan.list.view(), "a.lst");
  p->settings.suchdatei.assign("*");
  ASSERT_TRUE(p->make());
  EXPECT_EQ(p->plan.list.view(), "all.lst");
  p->settings.fileliste[0].assign(std::string(159, 'x'));
  EXPECT_FALSE(p->make());
}

// Areas named in place of search terms list the areas only: never echoed on the console.
TEST(RunPlan, AreaListingInPlaceOfTermsEchoesNoArea) {
  auto p = std::make_unique<Planned>();
  p->settings.areacontrol = true;
  p->args.add("a.lst");
  p->args.add("dos");
  p->args.add("-#a");
  ASSERT_TRUE(p->make());
  EXPECT_FALSE(p->plan.areas_only);
  EXPECT_TRUE(p->plan.echo_areas);
  p->args.clear();
  p->args.add("a.lst");
  p->args.add("-#a");
  ASSERT_TRUE(p->make());
  EXPECT_TRUE(p->plan.areas_only);
  EXPECT_FALSE(p->plan.echo_areas);
  EXPECT_TRUE(p->settings.areacontrol);  // the settings stay as they were
}

// The command-line list's twelve footers (the last six only with cmdftrextd), a fileliste's
// six; none with footers switched off. A footer starting with a line feed is switched off.
TEST(RunPlan, FootersInForce) {
  struct Case {
    std::size_t list_choice;
    bool extended, print;
    std::size_t count;
    const char* first;
  };
  for (const Case c :
       {Case{0, false, true, 6, "c1"}, Case{0, true, true, 12, "c1"}, Case{2, true, true, 6, "OFF"},
        Case{3, false, true, 6, "f3"}, Case{0, true, false, 0, "c1"}}) {
    auto p = std::make_unique<Planned>();
    for (std::size_t i = 0; i < 12; ++i)
      p->settings.cmdfooter[i].assign("c" + std::to_string(i + 1));
    p->settings.footer[1][0].assign("\nzwei");
    p->settings.footer[2][0].assign("f3");
    p->settings.list_choice = c.list_choice;
    p->settings.cmdftrextd = c.extended;
    p->settings.print_footers = c.print;
    ASSERT_TRUE(p->make());
    EXPECT_EQ(p->plan.footer_count, c.count) << c.list_choice;
    EXPECT_EQ(p->plan.footers[0].view(), c.first) << c.list_choice;
    EXPECT_EQ(p->plan.footers[11].view(),
              c.list_choice == 0 ? "c12" : "OFF" + std::string(76, ' '));
  }
}

}  // namespace
}  // namespace zeb
