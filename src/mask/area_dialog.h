// Alt+F1 in the mask: the first 16 entries of areainclude and areaexclude in 32 fields.
#pragma once

namespace zeb {

struct MaskContext;

// Edits the entries in place until Esc (there is no cancel), then closes the gaps of both
// lists and recounts them. Puts the screen and the output window back.
void area_dialog(MaskContext& program);

// F1 in the dialog: its keys, until any key.
void area_help(MaskContext& program);

}  // namespace zeb
