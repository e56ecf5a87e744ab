// pathmove's menu and the dialogue behind each choice. They touch no file.
#pragma once

#include <optional>

#include "toolpath/pathmove/prompts.h"
#include "toolpath/pathmove/transformation.h"

namespace quintor {

// Shows the menu until a dialogue is complete; nothing for EXIT.
std::optional<transform_request> transform_menu(prompter& ask);

}  // namespace quintor
