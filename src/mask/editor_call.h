// Ctrl+E in the mask: the user's editor on the config file in use, followed by a reload.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

struct MaskContext;

// The shell command that starts the editor: the editor setting, or while it holds the
// default "edit", $VISUAL and then $EDITOR when set and not empty (null when unset).
std::string editor_command(std::string_view setting, const char* visual, const char* editor);

// Runs command through /bin/sh with path as its first argument ("$1"), never pasted into
// the shell text, on the terminal when there is one, and waits for it to end. Gives its wait
// status, -1 when no process could be made.
int run_editor_command(const std::string& command, const std::string& path);

// What went wrong with an editor run of that wait status, in a few words; empty when it
// ended with status 0.
std::string editor_failure(int wait_status);

// Hands the terminal to the editor on config_path and takes it back. An editor that could
// not be started or ended with another status than 0 is shown in one line on the mask's
// last row (the command and what went wrong) until a key, so that it never looks as if
// nothing happened. Then asks for a reload of config_path: reload_config_path and
// reload_config set, the settings reset.
void editor_call(MaskContext& program);

}  // namespace zeb
