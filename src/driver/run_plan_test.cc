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
  bool make() { return make_run_plan(settings, args, plan); }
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

}  // namespace
}  // namespace zeb
