#include "config/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zeb {
namespace {

namespace fs = std::filesystem;

// A scratch directory with a ZEB_HOME, a user directory and a program directory in it.
class Places : public ::testing::Test {
 protected:
  Places() {
    std::string templ = ::testing::TempDir() + "zebplaces-XXXXXX";
    root_ = fs::canonical(::mkdtemp(templ.data())).string();
    for (const char* dir : {"/home", "/user", "/prog"}) fs::create_directory(root_ + dir);
  }
  ~Places() override { fs::remove_all(root_); }

  void touch(const std::string& path) { std::ofstream(root_ + path) << "nobeep\n"; }

  std::string root_;
};

TEST_F(Places, EnvironmentDecidesTheUsersDirectory) {
  struct Case {
    const char *zeb_home, *xdg, *home;
    std::string want_home, want_user;
  } cases[] = {
      {nullptr, "/x", "/h", "", "/x/zeb"},
      {"", "", "/h", "", "/h/.config/zeb"},
      {nullptr, "relative", "/h/", "", "/h/.config/zeb"},  // a relative XDG path is not valid
      {"/z", "/x", "/h", "/z", "/x/zeb"},
      {nullptr, nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    FilePlaces p = file_places("/bin/true", c.zeb_home, c.xdg, c.home);
    EXPECT_EQ(p.zeb_home, c.want_home) << c.want_user;
    EXPECT_EQ(p.user_dir, c.want_user);
  }
}

// A program started through a link finds its files beside the real program file.
TEST_F(Places, ProgramDirectoryResolvesSymbolicLinks) {
  fs::create_directory(root_ + "/bin");
  touch("/prog/zeb");
  fs::create_symlink(root_ + "/prog/zeb", root_ + "/bin/zeb");
  fs::create_directory_symlink("prog", root_ + "/linked");
  EXPECT_EQ(program_directory(root_ + "/bin/zeb"), root_ + "/prog");
  EXPECT_EQ(program_directory(root_ + "/linked/zeb"), root_ + "/prog");
  EXPECT_EQ(program_directory(root_ + "/prog/zeb"), root_ + "/prog");
  // A name without '/' was found on PATH: the running executable says where it lies.
  EXPECT_EQ(program_directory("zeb"), fs::read_symlink("/proc/self/exe").parent_path().string());
}

TEST_F(Places, EachFileIsLookedForInTheFirstPlaceThatHoldsIt) {
  const FilePlaces places{"", root_ + "/user", root_ + "/prog"};
  FilePlaces with_home = places;
  with_home.zeb_home = root_ + "/home";
  FilePlaces no_user = places;
  no_user.user_dir.clear();

  touch("/prog/ZEB.ZEB");
  touch("/prog/ZEBTRANS.LAT");
  touch("/user/ZEBTRANS.LAT");
  touch("/user/mine.zeb");                        // found without regard to case
  fs::create_directory(root_ + "/user/DIR.ZEB");  // a directory is no config file
  touch("/prog/DIR.ZEB");
  struct Case {
    const FilePlaces& places;
    const char* name;
    std::string want;
  } cases[] = {
      {places, "ZEB.ZEB", "/prog/ZEB.ZEB"},
      {places, "ZEBTRANS.LAT", "/user/ZEBTRANS.LAT"},
      {places, "MINE.ZEB", "/user/MINE.ZEB"},
      {places, "DIR.ZEB", "/prog/DIR.ZEB"},
      {places, "NONE.ZEB", "/prog/NONE.ZEB"},  // missing: reported in the program's directory
      {no_user, "ZEBTRANS.LAT", "/prog/ZEBTRANS.LAT"},
      {with_home, "ZEB.ZEB", "/home/ZEB.ZEB"},  // ZEB_HOME alone, even without the file
      {with_home, "ZEBTRANS.LAT", "/home/ZEBTRANS.LAT"},
  };
  for (const Case& c : cases) EXPECT_EQ(locate_program_file(c.places, c.name), root_ + c.want);
}

TEST_F(Places, SavedConfigGoesToZebHomeElseAWritableProgramDirectoryElseTheUsersDirectory) {
  const std::string user = root_ + "/new/config/zeb";
  EXPECT_EQ(save_directory({root_ + "/home", user, root_ + "/prog"}), root_ + "/home");
  EXPECT_EQ(save_directory({"", user, root_ + "/prog"}), root_ + "/prog");
  EXPECT_FALSE(fs::exists(user));
  // A program directory the user may not write to (one that is not there serves as such
  // even for root).
  EXPECT_EQ(save_directory({"", user, root_ + "/gone"}), user);
  struct stat st;
  ASSERT_EQ(::stat(user.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace zeb
