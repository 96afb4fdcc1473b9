#include "mask/editor_call.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/mask_test_keys.h"

namespace zeb {
namespace {

TEST(EditorCall, CommandFromTheSettingOrTheEnvironment) {
  struct Case {
    const char* setting;
    const char* visual;
    const char* editor;
    const char* command;
  };
  const Case cases[] = {
      {"edit", "vim -n", "nano", "vim -n"}, {"edit", nullptr, "nano", "nano"},
      {"edit", "", "nano", "nano"},         {"edit", nullptr, nullptr, "edit"},
      {"joe", "vim", "nano", "joe"},  // a setting of its own wins
      {"EDIT", "vim", nullptr, "EDIT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor_command(c.setting, c.visual, c.editor), c.command) << c.setting;
}

struct TempDir {
  TempDir() {
    char name[] = "/tmp/zeb-editor-XXXXXX";
    path = ::mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path + "/" + name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream f(path + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string path;
};

// The path reaches the command as one argument, whatever it holds; nothing of it is run.
TEST(EditorCall, PathIsPassedAsAnArgumentNeverAsShellText) {
  TempDir dir;
  dir.write("new", "edited\n");
  const std::string name = "my cfg; touch INJECTED $(touch INJECTED2) `touch X`.ZEB";
  dir.write(name, "old\n");
  run_editor_command("cd '" + dir.path + "' && cp new", dir.path + "/" + name);
  EXPECT_EQ(dir.read(name), "edited\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/INJECTED"));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/INJECTED2"));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/X"));
}

// A console that counts how often the terminal was handed over and taken back.
class HandOverConsole : public ScreenConsole {
 public:
  using ScreenConsole::ScreenConsole;
  void con_suspend() override { ++suspended; }
  void con_resume() override { resumed += suspended; }
  int suspended = 0, resumed = 0;
};

TEST(EditorCall, HandsOverTheTerminalThenAsksForAReload) {
  TempDir dir;
  dir.write("ZEB.ZEB", "such=old\n");
  dir.write("new", "such=new\n");
  ScriptedKeys keys;
  HandOverConsole con(keys);
  Settings s;
  ArgumentList args;
  TranslationTable translation;
  MaskContext program{s, args, translation, con};
  s.config_path.assign(dir.path + "/ZEB.ZEB");
  s.editor.assign("cp '" + dir.path + "/new'");
  s.such.add("dos");
  s.nobeep = true;
  program.args.add("LIST");

  editor_call(program);
  EXPECT_EQ(dir.read("ZEB.ZEB"), "such=new\n");
  EXPECT_EQ(con.suspended, 1);
  EXPECT_EQ(con.resumed, 1);
  EXPECT_TRUE(s.reload_config);
  EXPECT_EQ(s.reload_config_path.view(), dir.path + "/ZEB.ZEB");
  EXPECT_EQ(s.such.size(), 0u);
  EXPECT_EQ(program.args.size(), 0u);
  EXPECT_TRUE(s.nobeep);
  EXPECT_EQ(render_lines(con.model())[24], "");  // it went well: nothing to show
}

// An editor that cannot be started or fails is shown on the mask's last row until a key (a
// long command cut so that the line ends in column 79); the reload follows all the same.
TEST(EditorCall, FailedEditorIsShownUntilAKey) {
  struct Case {
    std::string editor;
    std::string line;
  };
  const std::string long_name = "/no/such/" + std::string(60, 'x');
  const Case cases[] = {
      {"/no/such/editor", "Editor \"/no/such/editor\": nicht gefunden - weiter mit einer Taste"},
      {"exit 3;", "Editor \"exit 3;\": endete mit Status 3 - weiter mit einer Taste"},
      {long_name,
       "Editor \"" + long_name.substr(0, 26) + "...\": nicht gefunden - weiter mit einer Taste"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScriptedKeys keys{'x'};
    HandOverConsole con(keys);
    Settings s;
    ArgumentList args;
    TranslationTable translation;
    MaskContext program{s, args, translation, con};
    s.config_path.assign(dir.path + "/ZEB.ZEB");
    s.editor.assign(c.editor);
    editor_call(program);
    EXPECT_EQ(render_lines(con.model())[24], c.line);
    EXPECT_EQ(keys.left(), 0u);
    EXPECT_TRUE(s.reload_config);
  }
}

}  // namespace
}  // namespace zeb
