// The full-screen form on which the search and filter terms are typed, the two search modes
// switched and the dialogs reached.
#pragma once

namespace zeb {

struct Program;

enum class MaskEnd {
  kSearch,  // accepted with Ctrl+Enter: the lists are compacted
  kReload,  // another or an edited config file is to be read (settings already reset)
  kQuit,    // Esc, or Shift+F1/Shift+F2 in the last field: the program ends
};

// Opens with empty fields (terms from the command line and the config file are dropped),
// runs until one of the three ends, and leaves the whole screen as the window, cleared, in
// light grey on black.
MaskEnd input_mask(Program& program);

}  // namespace zeb
