// Alt+F2 in the mask: which file list the search reads, and the footer set that goes with it.
#pragma once

namespace zeb {

struct MaskContext;

// Runs the dialog; Up and Down apply their row at once, Enter also keeps the edited
// command-line list, Esc leaves it. Puts the screen and the output window back.
void filelist_dialog(MaskContext& program);

}  // namespace zeb
