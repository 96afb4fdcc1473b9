#include "config/config_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "config/paths.h"

namespace zeb {

namespace {

class ConfigText {
 public:
  explicit ConfigText(char space) : space_(space) {}

  void comment() { text_ += ";\r\n"; }
  void flag(std::string_view key, bool on) {
    if (!on) return;
    text_ += key;
    text_ += "\r\n";
  }
  void value(std::string_view key, std::string_view value) {
    text_ += key;
    text_ += '=';
    text_ += value;
    text_ += "\r\n";
  }
  void text(std::string_view key, std::string_view value) {
    if (!value.empty()) this->value(key, value);
  }
  // Blanks in terms are written as the space character, which the reader turns back.
  template <typename List>
  void terms(std::string_view key, const List& list) {
    for (const auto& entry : list) {
      std::string term(entry.view());
      for (char& c : term)
        if (c == ' ') c = space_;
      text(key, term);
    }
  }
  template <typename List>
  void entries(std::string_view key, const List& list) {
    for (const auto& entry : list) text(key, entry.view());
  }
  // A footer carries the LF that ended its config line, and gets no CR. One without LF (79
  // characters or more) is ended with one, so that the next line does not join it.
  void footer(std::string_view key, std::string_view value) {
    if (starts_with_of(value)) return;
    text_ += key;
    text_ += '=';
    text_ += value;
    if (value.empty() || value.back() != '\n') text_ += '\n';
  }

  std::string take() { return std::move(text_); }

 private:
  char space_;
  std::string text_;
};

constexpr const char* kCmdFooterKeys[] = {"cmdfooter1", "cmdfooter2", "cmdfooter3", "cmdfooter4",
                                          "cmdfooter5", "cmdfooter6", "cmdfooter7", "cmdfooter8",
                                          "cmdfooter9", "cmdfoote10", "cmdfoote11", "cmdfoote12"};

void write_terms_and_output(ConfigText& out, const Settings& s) {
  out.terms("such", s.such);
  out.terms("include", s.include);
  out.terms("exclude", s.exclude);
  out.terms("oinclude", s.oinclude);
  out.comment();
  if (!starts_with_of(s.foundfile.view())) out.value("foundfile", s.foundfile.view());
  out.flag("delete_foundfile", s.delete_foundfile);
  out.flag("append_foundfile", s.append_foundfile);
  out.text("btext", s.btext.view());
  out.text("etext", s.etext.view());
  out.flag("nolines", s.nolines);
  out.text("line1", s.line1.view());
  out.text("line2", s.line2.view());
  out.text("line3", s.line3.view());
  out.comment();
}

void write_areas_and_options(ConfigText& out, const Settings& s, bool write_mask_line) {
  out.entries("areasign", s.areasign);
  out.comment();
  out.text("areanameline1", s.areanameline1.view());
  out.text("areanameline2", s.areanameline2.view());
  out.flag("showareanames", s.showareanames);
  out.flag("allareanameoutput", s.allareanameoutput);
  out.comment();
  out.flag("mask", s.mask && write_mask_line);
  out.flag("filenamesuche", s.filenamesuche);
  out.flag("neufiles", s.neufiles);
  out.flag("translate_nonascii", s.translate_nonascii);
  out.flag("translate_umlaute", s.translate_umlaute);
  out.flag("screenoutput", s.screenoutput);
  out.flag("nobeep", s.nobeep);
  out.text("editor", s.editor.view());
  if (s.kill_downloadcounter) {
    out.value("downloadcountersign",
              std::string_view(s.downloadcountersign.data(), s.downloadcountersign.size()));
  }
  out.flag("delete_downloadcounter", s.delete_downloadcounter);
  out.comment();
}

void write_lists_and_footers(ConfigText& out, const Settings& s) {
  const char* list_keys[] = {"fileliste0", "fileliste1", "fileliste2", "fileliste3"};
  for (std::size_t i = 0; i < 4; ++i) out.text(list_keys[i], s.fileliste[i].view());
  out.comment();
  for (std::size_t i = 0; i < 12; ++i) out.footer(kCmdFooterKeys[i], s.cmdfooter[i].view());
  out.comment();
  for (std::size_t set = 0; set < 3; ++set) {
    for (std::size_t i = 0; i < 6; ++i) {
      const std::string key = "footer" + std::to_string(set + 1) + "_" + std::to_string(i + 1);
      out.footer(key, s.footer[set][i].view());
    }
    out.comment();
  }
  out.flag("force_errorlevel_0", s.force_errorlevel_0);
  out.comment();
  out.entries("neufsign", s.neufsign);
  out.comment();
  out.flag("areacontrol", s.areacontrol);
  out.comment();
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool save(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = write_all(fd, text);
  return ::close(fd) == 0 && written;
}

// A file saved from a mask that the command line asked for ("-!NAME") is a search setup:
// a mask line would open the mask on every use and drop the saved terms. The line is kept
// when the config file read in this cycle asked for the mask.
bool mask_asked_by_config(const ArgumentList& args, std::size_t process_args) {
  for (std::size_t i = process_args; i < args.size(); ++i) {
    const std::string_view entry = args[i].view();
    if (entry.size() >= 2 && (entry[0] == '-' || entry[0] == '/') && entry[1] == '!') return true;
  }
  return false;
}

}  // namespace

std::string config_file_text(const Settings& s, bool write_mask_line) {
  ConfigText out(s.space);
  if (s.space != ' ') out.value("space", std::string_view(&s.space, 1));
  out.comment();
  write_terms_and_output(out, s);
  write_areas_and_options(out, s, write_mask_line);
  write_lists_and_footers(out, s);
  return out.take();
}

bool write_config(const Settings& settings, const ArgumentList& args, std::size_t process_args,
                  const std::string& directory, std::string& path) {
  const std::string name = upper_file_part(settings.mask_file.view());
  path = join_path(directory, name + std::string(kConfigExtension));
  return save(path, config_file_text(settings, mask_asked_by_config(args, process_args)));
}

}  // namespace zeb
