// The 80 x 25 text screen as data: cells of a code page 437 byte and an attribute, a
// window, the current attribute, the cursor and its shape. ModelConsole runs the console
// operations on it; ScreenConsole adds a scripted keyboard for tests and in-memory use.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace zeb {

struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 7;  // background * 16 + foreground
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenModel {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;
  static constexpr int kNormalAttribute = 7;

  ScreenModel();

  // Screen coordinates, 1-based.
  const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
  Cell& cell(int column, int row) { return cells_[index(column, row)]; }

  // Writes one byte at the cursor; BS, LF and CR move the cursor, every other byte (BEL
  // included: the console beeps for it instead of calling this) becomes a cell.
  void put(unsigned char byte);
  void set_color(int color) { attribute_ = (attribute_ & 0xF0) | (color & 0x0F); }
  void set_background(int color) { attribute_ = (attribute_ & 0x8F) | ((color & 0x07) << 4); }
  // Window-relative; a position outside the window is ignored.
  void go_to(int column, int row);
  // Screen coordinates; an invalid rectangle is ignored.
  void set_window(int left, int top, int right, int bottom);
  void clear();
  void clear_eol();
  void insert_line();
  bool save_rect(int left, int top, int right, int bottom, unsigned char* buffer) const;
  bool restore_rect(int left, int top, int right, int bottom, const unsigned char* buffer);
  TextInfo text_info() const;
  void set_cursor_kind(int kind) { cursor_kind_ = kind; }

  int attribute() const { return attribute_; }
  int cursor_kind() const { return cursor_kind_; }
  // The cursor in screen coordinates.
  int cursor_column() const { return x_; }
  int cursor_row() const { return y_; }
  int where_x() const { return x_ - left_ + 1; }
  int where_y() const { return y_ - top_ + 1; }

 private:
  static int index(int column, int row) { return (row - 1) * kWidth + (column - 1); }
  static bool valid_rect(int left, int top, int right, int bottom);
  void blank_row(int row, int from, int to);
  void scroll_up();

  std::array<Cell, kWidth * kHeight> cells_;
  int left_ = 1, top_ = 1, right_ = kWidth, bottom_ = kHeight;
  int x_ = 1, y_ = 1;
  int attribute_ = kNormalAttribute;
  int cursor_kind_ = 2;
};

// The console operations on a ScreenModel. Keys, the tone and interactive() are left to
// the subclass.
class ModelConsole : public Console {
 public:
  const ScreenModel& model() const { return model_; }

  void con_write(std::string_view bytes) override;
  void con_set_color(PcColor color) override { model_.set_color(color); }
  void con_set_background(PcColor color) override { model_.set_background(color); }
  void con_goto(int column, int row) override { model_.go_to(column, row); }
  void con_window(int left, int top, int right, int bottom) override {
    model_.set_window(left, top, right, bottom);
  }
  void con_clear() override { model_.clear(); }
  void con_clear_eol() override { model_.clear_eol(); }
  void con_insert_line() override { model_.insert_line(); }
  bool con_save_rect(int left, int top, int right, int bottom, unsigned char* buffer) override {
    return model_.save_rect(left, top, right, bottom, buffer);
  }
  bool con_restore_rect(int left, int top, int right, int bottom,
                        const unsigned char* buffer) override {
    return model_.restore_rect(left, top, right, bottom, buffer);
  }
  TextInfo con_text_info() const override { return model_.text_info(); }
  int con_where_x() const override { return model_.where_x(); }
  int con_where_y() const override { return model_.where_y(); }
  void con_cursor(CursorShape shape) override { model_.set_cursor_kind(static_cast<int>(shape)); }

 protected:
  ScreenModel model_;
};

// Where a ScreenConsole's keys come from: con_getch codes in order.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual int next_code() = 0;
  virtual bool code_waiting() = 0;
};

// A fixed script of con_getch codes. When the script is used up every read gives Esc (27),
// so that a screen under test always comes to an end.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<int> codes) : codes_(codes) {}
  void add(int code) { codes_.push_back(code); }
  int next_code() override;
  bool code_waiting() override { return !codes_.empty(); }
  std::size_t left() const { return codes_.size(); }

 private:
  std::deque<int> codes_;
};

// An interactive console held entirely in memory.
class ScreenConsole : public ModelConsole {
 public:
  explicit ScreenConsole(KeySource& keys) : keys_(keys) {}

  bool interactive() const override { return true; }
  int con_getch() override { return keys_.next_code(); }
  int con_kbhit() override { return keys_.code_waiting() ? 1 : 0; }
  void con_beep(int hz, int ms) override { beeps_.push_back({hz, ms}); }

  struct Beep {
    int hz, ms;
    friend bool operator==(const Beep&, const Beep&) = default;
  };
  const std::vector<Beep>& beeps() const { return beeps_; }

 private:
  KeySource& keys_;
  std::vector<Beep> beeps_;
};

// The screen as 25 lines of UTF-8 glyphs, trailing blanks removed.
std::vector<std::string> render_lines(const ScreenModel& model);
// The attributes of one screen row as runs of two hex digits and a count: "07*8 1F*72".
std::string attribute_runs(const ScreenModel& model, int row);

}  // namespace zeb
