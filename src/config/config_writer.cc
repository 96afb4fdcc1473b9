#include "config/config_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <variant>

#include "base/config_keys.h"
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

// The rows that are written, in the order written.
constexpr auto kWriteOrder = [] {
  constexpr std::size_t count = std::ranges::count_if(
      kConfigKeys, [](const ConfigKey& key) { return key.write != Write::kNever; });
  std::array<const ConfigKey*, count> order{};
  std::size_t n = 0;
  for (const ConfigKey& key : kConfigKeys)
    if (key.write != Write::kNever) order[n++] = &key;
  std::ranges::sort(order, [](const ConfigKey* a, const ConfigKey* b) {
    return a->at.group != b->at.group ? a->at.group < b->at.group : a->at.place < b->at.place;
  });
  return order;
}();

// The field of the key's row; the table's own check makes sure that it is a T.
template <typename T>
const T& field_of(const Settings& settings, const ConfigKey& key) {
  return std::get<FieldRef<T>>(key.field)(settings);
}

// The text of a text field.
std::string_view text_of(const Settings& settings, const ConfigKey& key) {
  return std::visit(
      [&](const auto& field) -> std::string_view {
        if constexpr (requires { field(settings).view(); })
          return field(settings).view();
        else
          return {};
      },
      key.field);
}

void write_key(ConfigText& out, const Settings& s, const ConfigKey& key, bool write_mask_line) {
  switch (key.write) {
    case Write::kNever:
      break;
    case Write::kFlag:
      out.flag(key.name, field_of<bool>(s, key));
      break;
    case Write::kMaskFlag:
      out.flag(key.name, field_of<bool>(s, key) && write_mask_line);
      break;
    case Write::kText:
      out.text(key.name, text_of(s, key));
      break;
    case Write::kTextUnlessOf:
      if (!starts_with_of(text_of(s, key))) out.value(key.name, text_of(s, key));
      break;
    case Write::kFooter:
      out.footer(key.name, field_of<OutputText>(s, key).view());
      break;
    case Write::kTerms:
    case Write::kEntries:
      std::visit(
          [&](const auto& field) {
            if constexpr (requires { field(s).begin()->view(); }) {
              if (key.write == Write::kTerms)
                out.terms(key.name, field(s));
              else
                out.entries(key.name, field(s));
            }
          },
          key.field);
      break;
    case Write::kSpace: {
      const char& space = field_of<char>(s, key);
      if (space != ' ') out.value(key.name, std::string_view(&space, 1));
      break;
    }
    case Write::kCounterSign: {
      const CounterSign& signs = field_of<CounterSign>(s, key);
      if (s.kill_downloadcounter) out.value(key.name, std::string_view(signs.data(), signs.size()));
      break;
    }
  }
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
  for (std::size_t i = 0; i < kWriteOrder.size(); ++i) {
    write_key(out, s, *kWriteOrder[i], write_mask_line);
    // Every group, also one of which nothing was written, ends with a ';' line.
    if (i + 1 == kWriteOrder.size() || kWriteOrder[i + 1]->at.group != kWriteOrder[i]->at.group)
      out.comment();
  }
  return out.take();
}

bool write_config(const Settings& settings, const ArgumentList& args, std::size_t process_args,
                  const std::string& directory, std::string& path) {
  const std::string name = upper_file_part(settings.mask_file.view());
  path = join_path(directory, name + std::string(kConfigExtension));
  return save(path, config_file_text(settings, mask_asked_by_config(args, process_args)));
}

}  // namespace zeb
