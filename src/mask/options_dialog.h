// F4 in the mask: three on/off options that have no place on the mask itself.
#pragma once

namespace zeb {

struct MaskContext;

// Switches showareanames (F1), translate_nonascii (F2) and kill_downloadcounter (F3) until
// Enter or Esc; every change stays. Puts the screen and the output window back.
void options_dialog(MaskContext& program);

}  // namespace zeb
