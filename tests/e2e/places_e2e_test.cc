// End-to-end: where an installed zeb, started through a link, finds its config file: ZEB_HOME
// alone when set, else the user's config directory, then the real program's directory.
#include <filesystem>
#include <string>

#include "box_list.h"
#include "zeb_runner.h"

namespace zeb::test {
namespace {

namespace fs = std::filesystem;

// A copy of zeb in lib/zeb/ with a link to it in bin/, as an install lays them out; HOME is
// the scratch directory's home/, and neither ZEB_HOME nor XDG_CONFIG_HOME is set.
class Installed : public ZebRun {
 protected:
  void SetUp() override {
    ZebRun::SetUp();
    dir_ = fs::canonical(dir_).string();
    write_file("liste.lst", kList);
    for (const char* d : {"lib/zeb", "bin", "home/.config/zeb", "xdg/zeb", "empty"})
      fs::create_directories(path(d));
    fs::copy_file(ZEB_BINARY, path("lib/zeb/zeb"));
    fs::create_symlink("../lib/zeb/zeb", path("bin/zeb"));
    set_env("ZEB_HOME", std::nullopt);
    set_env("XDG_CONFIG_HOME", std::nullopt);
    set_env("HOME", path("home"));
  }

  // The search for NDOS through the link; its header line names the config file used.
  std::string search() { return run_program(path("bin/zeb"), {"liste.lst", "ndos"}).out; }
  static std::string found_with(const std::string& line1) {
    return crlf(line1 + "\nDatei: liste.lst\n" + kDash + "\n" + kNdos + kEq + "\n");
  }
  static std::string missing(const std::string& config_path) {
    return crlf("ZEB 3.1 (ZANTO QUERBAN-TOLMIXERS)\nGesuchter Config-Filename: " + config_path +
                "\n\a*** Config-File nicht vorhanden bzw. fehlerhaft! ***\nWenn KEIN "
                "Config-File verwendet werden soll, bitte Parameter '-c' angeben!!!\n");
  }
};

TEST_F(Installed, ConfigIsLookedForInTheUsersDirectoryThenBesideTheRealProgram) {
  EXPECT_EQ(search(), missing(path("lib/zeb/ZEB.ZEB")));
  write_file("lib/zeb/ZEB.ZEB", "line1=PROGRAMM\n");
  EXPECT_EQ(search(), found_with("PROGRAMM"));
  // Started by name from PATH, the program is known from the running executable.
  EXPECT_EQ(run_shell("PATH=\"$PWD/bin:$PATH\" zeb liste.lst ndos").out, found_with("PROGRAMM"));

  write_file("home/.config/zeb/zeb.zeb", "line1=HOME\n");
  EXPECT_EQ(search(), found_with("HOME"));
  // XDG_CONFIG_HOME replaces ~/.config; without the file there the program's is used.
  set_env("XDG_CONFIG_HOME", path("xdg"));
  EXPECT_EQ(search(), found_with("PROGRAMM"));
  write_file("xdg/zeb/ZEB.ZEB", "line1=XDG\n");
  EXPECT_EQ(search(), found_with("XDG"));
  write_file("xdg/zeb/MEINE.ZEB", "line1=MEINE\n");
  EXPECT_EQ(run_program(path("bin/zeb"), {"liste.lst", "ndos", "-cmeine"}).out,
            found_with("MEINE"));
}

TEST_F(Installed, ZebHomeIsTheOnlyPlaceWhenSet) {
  write_file("lib/zeb/ZEB.ZEB", "line1=PROGRAMM\n");
  write_file("home/.config/zeb/ZEB.ZEB", "line1=HOME\n");
  set_env("ZEB_HOME", path("empty"));
  RunResult r = run_program(path("bin/zeb"), {"liste.lst", "ndos"});
  EXPECT_EQ(r.out, missing(path("empty/ZEB.ZEB")));
  EXPECT_EQ(r.status, 0);
  set_env("ZEB_HOME", "");  // set but empty counts as unset
  EXPECT_EQ(search(), found_with("HOME"));
}

}  // namespace
}  // namespace zeb::test
