// The closing line, the end text with the found count, and the footers.
#pragma once

namespace zeb {

struct Program;

void write_run_summary(Program& program);

}  // namespace zeb
