// igesload.cfg: a DEFAULT section, and sections for the files of particular senders.
// docs/formats/igesload-cfg.md describes it.
#pragma once

#include <string>
#include <string_view>

#include "iges/settings/debug.h"
#include "iges/settings/settings.h"
#include "platform/console.h"

namespace quintor::iges {

// Who wrote an IGES file, as its Global section says.
struct sender {
    std::string system_id;
    std::string preprocessor_version;
    std::string organization;
};

// `text` is the whole file. A bad line is reported, waits for a key and is passed over.
void cfg_read_default(std::string_view text, cfg_settings& settings, console& con);
void cfg_read_sender_sections(std::string_view text, const sender& from, cfg_settings& settings,
                              console& con);

// Chooses the debug stream and, with DumpConfig, prints the settings on it. A DebugFile that cannot
// be made, or is one of `in_use`, gives way to the standard output.
debug_stream cfg_open_debug_and_dump(cfg_settings& settings, console& con, protected_inputs in_use);

}  // namespace quintor::iges
