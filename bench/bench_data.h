// A file list made up for the microbenchmarks: areas with framed headings, head lines with
// size, date, counter and description, indented continuation lines, CR LF line ends.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace zeb::bench {

// Builds the text in rounds until it holds at least the requested number of bytes. A round may
// open a new numbered area, then adds one entry: a head line and up to three continuation lines.
// One seeded generator drives the choices, so within a build equal arguments give equal text.
inline std::string sample_list(std::size_t bytes, unsigned seed = 1) {
  std::mt19937 rng(seed);
  const std::vector<std::string> names = {"PKZ204G", "4DOS602",  "ARJ241A", "QEDIT3", "DOOM19S",
                                          "FD212",   "TELIX322", "ZOC302",  "NC50",   "SCAN210"};
  const std::vector<std::string> exts = {"ZIP", "ARJ", "LZH", "EXE", "TXT"};
  const std::vector<std::string> words = {"Packer",
                                          "Shell",
                                          "fuer",
                                          "DOS",
                                          "Windows",
                                          "Version",
                                          "deutsche",
                                          "Mailer",
                                          "Terminalprogramm",
                                          "mit",
                                          "Zmodem",
                                          "und",
                                          "ZyXEL",
                                          "Unterst\x81tzung",
                                          "Spiel",
                                          "Shareware",
                                          "Freeware",
                                          "Update",
                                          "Virenscanner",
                                          "Editor",
                                          "Treiber",
                                          "Modem",
                                          "DESQview",
                                          "OS/2"};
  // Joins n words with single blanks, none at the ends. It draws from the same generator as the
  // rest, so an added draw shifts the choices after it.
  auto text = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + words[rng() % words.size()];
    return s;
  };
  std::string list;
  int area = 0;
  // The size is tested only between rounds, so the text ends with a whole entry and may run past
  // bytes; 0 gives an empty list.
  while (list.size() < bytes) {
    if (rng() % 200 == 0) {
      list += "\r\n\xc9\xcd\xcd\xcd\xcd\xbb\r\n\xba Bereich " + std::to_string(++area) + ": " +
              text(2) + " \xba\r\n\xc8\xcd\xcd\xcd\xcd\xbc\r\n\r\n";
    }
    std::string name = names[rng() % names.size()] + "." + exts[rng() % exts.size()];
    // The longest name, TELIX322.ZIP, has 12 characters, so 13 columns leave at least one blank
    // before the size.
    name.resize(13, ' ');
    list += name + std::to_string(10000 + rng() % 900000) + " 0" + std::to_string(1 + rng() % 9) +
            "-12-95 [0" + std::to_string(rng() % 10) + "] " +
            text(4 + static_cast<int>(rng() % 4)) + "\r\n";
    // k is drawn once, 0 to 3, so about a quarter of the entries have no continuation line.
    for (unsigned k = rng() % 4; k > 0; --k) list += std::string(31, ' ') + text(5) + "\r\n";
  }
  return list;
}

}  // namespace zeb::bench
