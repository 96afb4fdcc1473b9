// The page of the mask's keys that F1 shows over the mask.
#pragma once

namespace zeb {

class Console;

// Shows the page until a key is pressed (the key is dropped), then puts the screen and the
// output window back as they were.
void show_mask_help(Console& con);

}  // namespace zeb
