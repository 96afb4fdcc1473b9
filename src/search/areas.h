// File areas: headings recognised by area signs, the current area's name, whether its
// entries may be found, and the area listing that does not belong to a found entry.
#pragma once

#include <string_view>

#include "base/text.h"

namespace zeb {

struct Program;

struct AreaState {
  Text<79> area_name;
  bool area_pending = false;
  bool area_allowed = true;
  bool area_echoed = false;
  bool areaonly_mode = false;
};

// A heading line opens a new area (the previous one is closed first).
void enter_area(Program& program, std::string_view heading);
// Finishes the area being left: console echo, and its name block when all areas are listed.
void close_area(Program& program);
// Shows the current area's name in yellow on a new console line.
void echo_area_name(Program& program);

}  // namespace zeb
