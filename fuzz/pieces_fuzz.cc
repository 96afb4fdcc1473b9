// A list searched in pieces of a few bytes, or a directory's lists, on several threads, held
// against the same run on one thread: standard output, standard error, the output file and
// the status must be the same. A difference prints both runs and aborts.
//
// The list is the front of the input; the choices (terms, area signs, switches, the cut) are
// its last kChoices bytes, so a plain list with that many bytes after it is a seed.
// ZEB_FUZZ_SHOW=1 prints each case and both runs, also when they agree.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "driver/long_options.h"
#include "driver/program.h"
#include "driver/search_run.h"
#include "input/piece_search.h"
#include "output/channel.h"
#include "scratch.h"

namespace {

constexpr const char* kList = "LIST";
constexpr const char* kDirectory = "LISTS";
constexpr const char* kFound = "FOUND.TXT";
// The bytes at the end of the input that the choices are made of.
constexpr std::size_t kChoices = 64;

struct Output {
  std::string out, err, file;
  int status = -1;
  bool operator==(const Output&) const = default;
};

// What the run is given: the arguments after the program name, the config file, how it
// reads, how many threads the run of several threads has, and how its list is cut.
struct Case {
  std::vector<std::string> args;
  std::string config;
  std::size_t block = 0;
  unsigned threads = 2;
  zeb::PieceSizes pieces;
  bool to_file = false;
};

std::string read_file(const char* name) {
  std::string bytes;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return "(none)";
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// The whole program in-process on threads threads; the piece sizes reach it only there.
Output run(const Case& c, unsigned threads) {
  Output o;
  zeb::fuzz::write_scratch_file("ZEB.ZEB", c.config);
  ::unlink(kFound);
  {
    zeb::Channel out(&o.out, zeb::LineEnds::kCrLf);
    zeb::Channel err(&o.err, zeb::LineEnds::kLf);
    zeb::NullConsole console;
    auto program = std::make_unique<zeb::Program>(out, err, console, zeb::fuzz::scratch_dir());
    program->run.read_block_size = c.block;
    program->run.pieces = c.pieces;
    std::vector<std::string> args = c.args;
    args.push_back("--threads=" + std::to_string(threads));
    o.status = zeb::run_program(*program, zeb::fuzz::scratch_dir() + "/zeb", args);
    out.flush();
    err.flush();
  }
  if (c.to_file) o.file = read_file(kFound);
  return o;
}

// A text for an argument or a config value: no line end, no NUL, not taken as a switch.
std::string word(std::string text) {
  for (char& ch : text)
    if (ch == '\0' || ch == '\r' || ch == '\n') ch = '.';
  if (!text.empty() && (text[0] == '-' || text[0] == '/')) text[0] = '_';
  return text;
}

// A few bytes of the list, so that terms and signs often stand in it.
std::string slice(FuzzedDataProvider& fdp, const std::string& list, std::size_t longest) {
  const std::size_t at = fdp.ConsumeIntegral<std::uint16_t>();
  const std::size_t size = fdp.ConsumeIntegralInRange<std::size_t>(1, longest);
  if (list.empty()) return "x";
  return word(list.substr(at % list.size(), size));
}

// A new-file sign from the list: its digits stand for any digit.
std::string new_file_sign(FuzzedDataProvider& fdp, const std::string& list) {
  std::string sign = slice(fdp, list, 10);
  for (char& ch : sign)
    if (ch >= '0' && ch <= '9') ch = '#';
  return sign;
}

// The list as one gzip member.
std::string gzipped(const std::string& bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return bytes;
  std::string packed(deflateBound(&z, bytes.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  const int done = deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return done == Z_STREAM_END ? packed : bytes;
}

// The list cut into a few lists of a directory, some packed, in subdirectories and not.
void write_directory(FuzzedDataProvider& fdp, const std::string& list) {
  static constexpr const char* kNames[] = {"A.LST", "B",           "SUB/C.LST",
                                           "SUB/D", "SUB/E/F.LST", "Z.LST"};
  const std::string root = zeb::fuzz::scratch_dir() + "/" + kDirectory;
  zeb::fuzz::remove_tree(root.c_str());
  ::mkdir(root.c_str(), 0755);
  ::mkdir((root + "/SUB").c_str(), 0755);
  ::mkdir((root + "/SUB/E").c_str(), 0755);
  const std::size_t count = fdp.ConsumeIntegralInRange<std::size_t>(1, std::size(kNames));
  std::vector<std::size_t> cuts = {0, list.size()};
  for (std::size_t i = 1; i < count; ++i)
    cuts.push_back(fdp.ConsumeIntegralInRange<std::size_t>(0, list.size()));
  std::sort(cuts.begin(), cuts.end());
  for (std::size_t i = 0; i < count; ++i) {
    std::string bytes = list.substr(cuts[i], cuts[i + 1] - cuts[i]);
    if (fdp.ConsumeIntegralInRange(0, 3) == 0) bytes = gzipped(bytes);
    zeb::fuzz::write_scratch_file(std::string(kDirectory) + "/" + kNames[i], bytes);
  }
}

Case make_case(FuzzedDataProvider& fdp, const std::string& list) {
  Case c;
  const bool directory = fdp.ConsumeBool();
  c.args.push_back(directory ? kDirectory : kList);
  const int terms = fdp.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < terms; ++i) c.args.push_back(slice(fdp, list, 8));
  for (const char* filter : {"-i", "-e", "-o"})
    if (fdp.ConsumeIntegralInRange(0, 5) == 0) c.args.push_back(filter + slice(fdp, list, 6));

  const int signs = fdp.ConsumeIntegralInRange(0, 2);
  for (int i = 0; i < signs; ++i) c.args.push_back("-#=" + slice(fdp, list, 5));
  if (signs > 0) {
    if (fdp.ConsumeBool()) c.args.push_back("-#i" + slice(fdp, list, 5));
    if (fdp.ConsumeBool()) c.args.push_back("-#e" + slice(fdp, list, 5));
    if (fdp.ConsumeIntegralInRange(0, 3) == 0) c.args.push_back("-#e*");
    if (fdp.ConsumeBool()) c.args.push_back("-#n");
    if (fdp.ConsumeIntegralInRange(0, 7) == 0) c.args.push_back("-#a");
  }

  switch (fdp.ConsumeIntegralInRange(0, 4)) {
    case 1:
      c.args.push_back("--json");
      break;
    case 2:
      c.args.push_back("--count");
      break;
    case 3:
      c.args.push_back("--files-with-matches");
      break;
    default:
      break;
  }
  static constexpr const char* kSwitches[] = {
      "-f", "-n", "--utf8", "-l", "-nf", "--color=always", "--null"};
  const auto picked = fdp.ConsumeIntegral<std::uint8_t>();
  for (std::size_t i = 0; i < std::size(kSwitches); ++i)
    if ((picked >> i & 1) != 0) c.args.push_back(kSwitches[i]);
  c.to_file = fdp.ConsumeIntegralInRange(0, 3) == 0;
  if (c.to_file) c.args.push_back(std::string("-d") + kFound);

  const int new_file_signs = fdp.ConsumeIntegralInRange(0, 2);
  for (int i = 0; i < new_file_signs; ++i)
    c.config += "neufsign=" + new_file_sign(fdp, list) + "\n";
  static constexpr const char* kFlags[] = {"translate_nonascii", "translate_umlaute",
                                           "delete_downloadcounter", "screenoutput"};
  const auto flags = fdp.ConsumeIntegral<std::uint8_t>();
  for (std::size_t i = 0; i < std::size(kFlags); ++i)
    if ((flags >> i & 1) != 0) c.config += std::string(kFlags[i]) + "\n";
  if ((flags & 0x10) != 0) c.config += "downloadcountersign=" + slice(fdp, list, 2) + "\n";
  if ((flags & 0x20) != 0) c.config += "etext=@# gefunden\n";

  c.block = fdp.ConsumeIntegralInRange<std::size_t>(16, 1024);
  c.threads = std::min(2 + fdp.ConsumeIntegralInRange(0u, 2u), zeb::usable_cores());
  // Every list is cut (a list cut is never empty), in pieces of a few bytes to a few hundred.
  c.pieces = {.from = 1, .piece = fdp.ConsumeIntegralInRange<std::uint64_t>(1, 400)};
  if (directory) write_directory(fdp, list);
  return c;
}

// Bytes as C text, so that a difference in a line end or a control byte shows.
std::string shown(const std::string& bytes) {
  std::string text;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '\n') {
      text += "\\n\n";
    } else if (ch == '\\') {
      text += "\\\\";
    } else if (b < 0x20 || b > 0x7e) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      text += hex;
    } else {
      text += ch;
    }
  }
  return text;
}

void print(const char* title, const Output& o) {
  std::fprintf(stderr, "==== %s: status %d\n---- standard output:\n%s\n---- standard error:\n%s\n",
               title, o.status, shown(o.out).c_str(), shown(o.err).c_str());
  std::fprintf(stderr, "---- output file:\n%s\n", shown(o.file).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zeb::fuzz::scratch_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::size_t tail = std::min(size, kChoices);
  const std::string list(reinterpret_cast<const char*>(data), size - tail);
  FuzzedDataProvider fdp(data + size - tail, tail);
  const zeb::fuzz::InScratch in_scratch;
  const Case c = make_case(fdp, list);
  if (c.args[0] == kList) zeb::fuzz::write_scratch_file(kList, list);
  const Output one = run(c, 1);
  const Output several = run(c, c.threads);
  // ZEB_FUZZ_SHOW=1 prints every case, to see what a seed makes.
  static const bool show = std::getenv("ZEB_FUZZ_SHOW") != nullptr;
  if (several == one && !show) return 0;
  std::string args;
  for (const std::string& arg : c.args) args += " '" + arg + "'";
  std::fprintf(stderr, "==== zeb%s, block %zu, pieces of %llu\n---- config:\n%s\n", args.c_str(),
               c.block, static_cast<unsigned long long>(c.pieces.piece), shown(c.config).c_str());
  print("one thread", one);
  print(("threads " + std::to_string(c.threads)).c_str(), several);
  if (several == one) return 0;
  // The abort ends the process without its exit handlers; the input alone shows the case.
  zeb::fuzz::remove_tree(zeb::fuzz::scratch_dir().c_str());
  std::abort();
}
