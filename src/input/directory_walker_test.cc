#include "input/directory_walker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zeb {
namespace {

// A directory tree made for one test and removed after it.
struct Tree {
  Tree() {
    std::string templ = ::testing::TempDir() + "zebwalk-XXXXXX";
    root = ::mkdtemp(templ.data());
    ::chmod(root.c_str(), 0755);  // readable for the unprivileged run below
  }
  ~Tree() {
    std::filesystem::permissions(root, std::filesystem::perms::all,
                                 std::filesystem::perm_options::add);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (!e.is_symlink() && e.is_directory())
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    std::filesystem::remove_all(root);
  }
  void file(const std::string& name, const std::string& text = "x\n") const {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
    std::ofstream(root + "/" + name, std::ios::binary) << text;
  }
  std::string root;
};

// The walk as lines: "list PATH" with the first line of the file, or the failure and path.
std::vector<std::string> walk(DirectoryWalker& walker) {
  std::vector<std::string> steps;
  while (walker.next()) {
    std::string path(walker.path());
    if (walker.kind() == DirectoryWalker::Kind::kList) {
      char buffer[16] = {};
      long n = ::read(walker.fd(), buffer, sizeof buffer - 1);
      steps.push_back("list " + path + " " + std::string(buffer, n > 0 ? n : 0));
    } else if (walker.kind() == DirectoryWalker::Kind::kListFailed) {
      steps.push_back("unreadable list " + path);
    } else {
      steps.push_back("unreadable directory " + path);
    }
  }
  return steps;
}

std::vector<std::string> walk(const std::string& root, std::vector<FileIdentity> excluded = {}) {
  DirectoryWalker walker(root, std::move(excluded));
  if (!walker.open()) return {"cannot open " + root};
  return walk(walker);
}

// Byte order of whole paths: "a.lst" comes before the folder "a" ('.' < '/'), "a b" before
// both, capitals before small letters, bytes above 127 last.
TEST(DirectoryWalker, GivesRegularFilesInByteOrderOfTheirPaths) {
  Tree t;
  for (const char* name : {"a/x", "a.lst", "a b", "Z.LST",
                           "\x81"
                           "ber.lst",
                           "a/b/deep.lst", "a/b0", "empty/.keep", ".hidden", ".dir/x", "c/.x"})
    t.file(name, std::string(name) + "\n");
  std::filesystem::create_directory(t.root + "/void");
  ASSERT_EQ(::mkfifo((t.root + "/fifo").c_str(), 0644), 0);  // opened, it would block
  std::filesystem::create_directory_symlink(t.root + "/a", t.root + "/link-to-dir");
  std::filesystem::create_symlink(t.root + "/a.lst", t.root + "/link-to-file");
  std::filesystem::create_symlink(t.root + "/fifo", t.root + "/link-to-fifo");
  // Links whose target cannot be reached are lists that cannot be opened.
  std::filesystem::create_symlink(t.root + "/nowhere", t.root + "/dangling");
  std::filesystem::create_symlink("loop-b", t.root + "/loop-a");
  std::filesystem::create_symlink("loop-a", t.root + "/loop-b");
  const std::string r = t.root;
  const std::vector<std::string> expected = {
      "list " + r + "/Z.LST Z.LST\n",
      "list " + r + "/a b a b\n",
      "list " + r + "/a.lst a.lst\n",
      "list " + r + "/a/b/deep.lst a/b/deep.lst\n",
      "list " + r + "/a/b0 a/b0\n",
      "list " + r + "/a/x a/x\n",
      "unreadable list " + r + "/dangling",
      "list " + r + "/link-to-file a.lst\n",
      "unreadable list " + r + "/loop-a",
      "unreadable list " + r + "/loop-b",
      "list " + r +
          "/\x81"
          "ber.lst \x81"
          "ber.lst\n",
  };
  EXPECT_EQ(walk(r), expected);
  EXPECT_EQ(walk(r + "/"), expected) << "a trailing '/' is dropped";
}

// The output file is known by its identity, under any name that leads to it.
TEST(DirectoryWalker, LeavesOutExcludedFiles) {
  Tree t;
  t.file("a.lst");
  t.file("out.txt");
  t.file("z.lst");
  ASSERT_EQ(::link((t.root + "/out.txt").c_str(), (t.root + "/hard").c_str()), 0);
  std::filesystem::create_symlink("out.txt", t.root + "/soft");
  struct stat st;
  ASSERT_EQ(::stat((t.root + "/out.txt").c_str(), &st), 0);
  EXPECT_EQ(
      walk(t.root, {{st.st_dev, st.st_ino}}),
      (std::vector<std::string>{"list " + t.root + "/a.lst x\n", "list " + t.root + "/z.lst x\n"}));
}

// However deep the tree, only the deepest 32 directories are held open; those above are
// opened again on the way back, and one moved away meanwhile is reported, not followed.
TEST(DirectoryWalker, HoldsFewDirectoriesOpenInADeepTree) {
  Tree t;
  std::vector<std::string> dirs = {t.root + "/"};
  for (int depth = 1; depth < 40; ++depth) dirs.push_back(dirs.back() + "d/");
  for (int depth = 0; depth < 40; ++depth)
    t.file(dirs[depth].substr(t.root.size() + 1) + "l.lst", std::to_string(depth) + "\n");
  auto open_files = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  };
  DirectoryWalker walker(t.root, {});
  ASSERT_TRUE(walker.open());
  const auto before = open_files();  // the top is open
  ASSERT_TRUE(walker.next());
  EXPECT_EQ(walker.path(), dirs[39] + "l.lst");
  EXPECT_EQ(open_files() - before, 32) << "31 more directories and the list";
  std::filesystem::rename(t.root + "/d", t.root + "/moved");
  std::vector<std::string> expected;
  for (int depth = 38; depth >= 8; --depth)
    expected.push_back("list " + dirs[depth] + "l.lst " + std::to_string(depth) + "\n");
  expected.push_back("unreadable directory " + t.root + "/d");
  expected.push_back("list " + t.root + "/l.lst 0\n");
  EXPECT_EQ(walk(walker), expected);
}

TEST(DirectoryWalker, TopThatIsNoDirectory) {
  Tree t;
  t.file("a.lst");
  for (const std::string& top : {t.root + "/missing", t.root + "/a.lst"})
    EXPECT_EQ(walk(top), std::vector<std::string>{"cannot open " + top});
}

// Permissions bind only an unprivileged user: run as root, the walk runs as nobody in a
// child process.
void as_unprivileged_user() {
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
}

// An unreadable folder or list is reported where it stands and the walk goes on.
TEST(DirectoryWalker, ReportsUnreadableListsAndFoldersAndGoesOn) {
  Tree t;
  t.file("a.lst");
  t.file("b/hidden.lst");
  t.file("c.lst");
  t.file("d.lst");
  ::chmod((t.root + "/b").c_str(), 0);
  ::chmod((t.root + "/c.lst").c_str(), 0);
  // Walked from inside the tree, so that the folders above it need not be open to nobody.
  const std::string r = ".";
  const std::vector<std::string> expected = {
      "list " + r + "/a.lst x\n",
      "unreadable directory " + r + "/b",
      "unreadable list " + r + "/c.lst",
      "list " + r + "/d.lst x\n",
  };
  EXPECT_EXIT(
      {
        if (::chdir(t.root.c_str()) != 0) std::_Exit(3);
        as_unprivileged_user();
        std::vector<std::string> steps = walk(r);
        for (const std::string& s : steps) std::fprintf(stderr, "%s|", s.c_str());
        std::_Exit(steps == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Takes every descriptor left under a limit of 64 open files, and gives them back one by one.
struct Descriptors {
  Descriptors() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 64;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  void take_all() {
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  }
  void give_one() {
    ::close(held.back());
    held.pop_back();
  }
  std::vector<int> held;
};

// Short of descriptors, a step that may wait passes nothing: tried again once one is free,
// it goes on where it was, whether it opens a list, enters a directory, reads its names or
// opens the directories above again (one is held open here). One that may not wait reports
// the list as one that cannot be opened.
TEST(DirectoryWalker, StepShortOfADescriptorIsTriedAgain) {
  Tree t;
  for (const char* name : {"a.lst", "b/c/d.lst", "b/e.lst", "f.lst"}) t.file(name, name);
  EXPECT_EXIT(
      {
        DirectoryWalker walker(t.root, {}, 1);
        if (!walker.open()) std::_Exit(3);
        Descriptors descriptors;
        // A list reached only after a step short of a descriptor is marked '*'.
        std::string steps;
        while (true) {
          descriptors.take_all();
          bool more = walker.next(DirectoryWalker::Shortage::kWait);
          bool waited = false;
          for (; more && walker.kind() == DirectoryWalker::Kind::kNoDescriptor; waited = true) {
            descriptors.give_one();
            more = walker.next(DirectoryWalker::Shortage::kWait);
          }
          if (!more) break;
          steps += walker.kind() == DirectoryWalker::Kind::kList
                       ? std::string(walker.path().substr(t.root.size()))
                       : "failed";
          steps += waited ? "* " : " ";
          // Kept open, as the caller keeps a list: the next step has none to spare.
          const int list = walker.take_fd();
          if (walker.path().ends_with("/b/e.lst")) {
            descriptors.take_all();
            if (!walker.next() || walker.kind() != DirectoryWalker::Kind::kListFailed ||
                walker.error_number() != EMFILE)
              std::_Exit(4);
            steps += "cannot open f.lst";
          }
          ::close(list);
        }
        std::fprintf(stderr, "%s", steps.c_str());
        std::_Exit(steps == "/a.lst* /b/c/d.lst* /b/e.lst* cannot open f.lst" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zeb
