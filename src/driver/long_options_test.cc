/*
 * Calls take_long_options with literal argument lists and checks the TakenArguments it returns:
 * what is asked for, the options, the remaining arguments, and the fault with the argument it
 * names. Accepted values and refusals are tables, each row a fresh call. The core count is passed
 * in as a fixed number, so the results do not depend on the machine. The last test hands the
 * returned object on to long_fault_text.
 */
#include "driver/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeb {
namespace {

using Args = std::vector<std::string>;

struct OptionCase {
  Args args;
  LongOptions expected;
};

TEST(LongOptions, TakenWhereverTheyStandTheRestKeepsItsOrder) {
  // "-#a" has a single dash and stays. It moves from index 4 to index 2 of the rest, since
  // "--utf8" and "--stats" before it are gone.
  const TakenArguments taken =
      take_long_options({"--utf8", "liste.lst", "--stats", "dos", "-#a", "--count"}, 4);
  EXPECT_EQ(taken.ask, LongAsk::kRun);
  EXPECT_EQ(taken.rest, (Args{"liste.lst", "dos", "-#a"}));
  EXPECT_TRUE(taken.options.utf8);
  EXPECT_TRUE(taken.options.stats);
  EXPECT_EQ(taken.options.form, ResultForm::kCount);
  // A single '-', a '/' switch and a bare word are no long options.
  EXPECT_EQ(take_long_options({"-", "/--json", "-c", "x--y"}, 4).rest,
            (Args{"-", "/--json", "-c", "x--y"}));
}

TEST(LongOptions, Values) {
  // Starts from the defaults, so a row names only the fields that differ and also checks that the
  // others stay untouched. The parameter is auto because each lambda has its own type.
  const auto with = [](auto change) {
    LongOptions o;
    change(o);
    return o;
  };
  // The same form given twice is accepted; only two different forms exclude each other. --null may
  // stand before or after its form, so whether it stands alone is known only after the last
  // argument.
  const OptionCase cases[] = {
      {{}, LongOptions{}},
      {{"--count", "--count"}, with([](LongOptions& o) { o.form = ResultForm::kCount; })},
      {{"--utf8", "--stats"}, with([](LongOptions& o) {
         o.utf8 = true;
         o.stats = true;
       })},
      {{"--files-with-matches", "--null"}, with([](LongOptions& o) {
         o.form = ResultForm::kFilesWithMatches;
         o.null_ends = true;
       })},
      {{"--null", "--count"}, with([](LongOptions& o) {
         o.form = ResultForm::kCount;
         o.null_ends = true;
       })},
      {{"--threads=1"}, with([](LongOptions& o) { o.threads = 1; })},
      {{"--threads=4"}, with([](LongOptions& o) { o.threads = 4; })},
      // Above the usable cores: every usable core.
      {{"--threads=5"}, with([](LongOptions& o) { o.threads = 4; })},
      {{"--threads=64"}, with([](LongOptions& o) { o.threads = 4; })},
      {{"--threads=99999999999"}, with([](LongOptions& o) { o.threads = 4; })},
  };
  for (const OptionCase& c : cases) {
    // The joined arguments tell in a failure message which row failed, as the rows share these
    // lines.
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    const TakenArguments taken = take_long_options(c.args, 4);
    // Ends the test at once: the options are worth comparing only when the run was accepted.
    ASSERT_EQ(taken.ask, LongAsk::kRun) << joined;
    EXPECT_EQ(taken.options.utf8, c.expected.utf8) << joined;
    EXPECT_EQ(taken.options.color, c.expected.color) << joined;
    EXPECT_EQ(taken.options.form, c.expected.form) << joined;
    EXPECT_EQ(taken.options.null_ends, c.expected.null_ends) << joined;
    EXPECT_EQ(taken.options.stats, c.expected.stats) << joined;
    // The fields are compared one by one, so a field added to LongOptions needs its own line here.
    EXPECT_EQ(taken.options.threads, c.expected.threads) << joined;
  }
}

struct FaultCase {
  Args args;
  LongFault fault;
  std::string refused;
};

TEST(LongOptions, RefusedNamingTheFirstArgumentAtFault) {
  // Of two forms that exclude each other, the later one is named, whichever it is. A number too
  // large is cut to the cores, but a negative one is refused however long it is.
  const FaultCase cases[] = {
      {{"--"}, LongFault::kUnknown, "--"},
      {{"liste.lst", "dos", "--jsn"}, LongFault::kUnknown, "--jsn"},
      {{"---json"}, LongFault::kUnknown, "---json"},
      {{"--JSON"}, LongFault::kUnknown, "--JSON"},
      {{"--utf8=yes"}, LongFault::kNoValueTaken, "--utf8=yes"},
      {{"--color="}, LongFault::kBadValue, "--color="},
      {{"--color=blue"}, LongFault::kBadValue, "--color=blue"},
      {{"--threads"}, LongFault::kBadValue, "--threads"},
      {{"--threads=0"}, LongFault::kBadValue, "--threads=0"},
      {{"--threads="}, LongFault::kBadValue, "--threads="},
      {{"--threads=00"}, LongFault::kBadValue, "--threads=00"},
      {{"--threads=+2"}, LongFault::kBadValue, "--threads=+2"},
      {{"--threads=2x"}, LongFault::kBadValue, "--threads=2x"},
      {{"--threads=-1"}, LongFault::kBadValue, "--threads=-1"},
      {{"--threads=-99999999999"}, LongFault::kBadValue, "--threads=-99999999999"},
      {{"--count", "--files-with-matches"}, LongFault::kExclusive, "--files-with-matches"},
      {{"--files-with-matches", "--stats", "--count"}, LongFault::kExclusive, "--count"},
      {{"--null"}, LongFault::kNullAlone, "--null"},
      {{"--null", "--stats"}, LongFault::kNullAlone, "--null"},
      {{"--jsn", "--count", "--files-with-matches"}, LongFault::kUnknown, "--jsn"},  // the first
      {{"--json", "--count"}, LongFault::kExclusive, "--count"},
  };
  for (const FaultCase& c : cases) {
    const TakenArguments taken = take_long_options(c.args, 4);
    EXPECT_EQ(taken.ask, LongAsk::kRefused) << c.refused;
    EXPECT_EQ(taken.fault, c.fault) << c.refused;
    EXPECT_EQ(taken.refused, c.refused);
  }
}

TEST(LongOptions, HelpAndVersionWhereverTheyStandWhateverElseStands) {
  EXPECT_EQ(take_long_options({"liste.lst", "dos", "--help"}, 4).ask, LongAsk::kHelp);
  // The unknown "--jsn" comes first and still does not refuse the run.
  EXPECT_EQ(take_long_options({"--jsn", "--version", "dos"}, 4).ask, LongAsk::kVersion);
  EXPECT_EQ(take_long_options({"--version", "--help"}, 4).ask, LongAsk::kVersion);
  // As an option's value they are no option of their own.
  EXPECT_EQ(take_long_options({"--color=--help"}, 4).ask, LongAsk::kRefused);
}

TEST(LongOptions, ReasonsNameWhatIsAllowed) {
  TakenArguments taken = take_long_options({"--threads=0"}, 3);
  // \x81 is the cp437 u umlaut. The escape ends before 'l', which is no hex digit; a letter from a
  // to f there would be read into it.
  EXPECT_EQ(long_fault_text(taken), "Ung\x81ltiger Wert (eine Zahl ab 1)!\n");
  // Also a bad value, but with another text: the fault alone does not settle the wording, the
  // refused argument counts too.
  taken = take_long_options({"--color=bunt"}, 3);
  EXPECT_EQ(long_fault_text(taken), "Ung\x81ltiger Wert (auto, always oder never)!\n");
}

}  // namespace
}  // namespace zeb
