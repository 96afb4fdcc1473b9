// Alt+C in the mask: the name of another config file to carry on with.
#pragma once

namespace zeb {

struct MaskContext;

// Edits a copy of config_path. On Enter with a name that differs (with regard to case) from
// config_path over the copy's length, that file is asked for: config_path and
// reload_config_path become the name, reload_config is set and the settings are reset. Esc,
// an unchanged name, an emptied field or a leading part of the name change nothing. Puts the
// screen and the output window back.
void config_dialog(MaskContext& program);

}  // namespace zeb
