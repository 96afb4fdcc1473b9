// The full-screen form on which the search and filter terms are typed, the two search modes
// switched and the dialogs reached.
#pragma once

namespace zeb {

class ArgumentList;
class Console;
class TranslationTable;
struct Settings;

// The parts of the program the mask and its dialogs work on: the settings they edit, the
// argument list (its first entry is the file list typed), the translation table (emptied
// with the settings before a config file is read anew) and the console.
struct MaskContext {
  Settings& settings;
  ArgumentList& args;
  TranslationTable& translation;
  Console& console;
};

enum class MaskEnd {
  kSearch,  // accepted with Ctrl+Enter: the lists are compacted
  kReload,  // another or an edited config file is to be read (settings already reset)
  kQuit,    // Esc, or Shift+F1/Shift+F2 in the last field: the program ends
};

// Opens with empty fields (terms from the command line and the config file are dropped),
// runs until one of the three ends, and leaves the whole screen as the window, cleared, in
// light grey on black.
MaskEnd input_mask(MaskContext& program);

}  // namespace zeb
