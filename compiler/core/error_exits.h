// The three error exits of Kelcomp; none returns.
#pragma once

#include <string>

#include "core/exit_codes.h"
#include "core/process_end.h"

[[noreturn]] void ExitWithError(int code);
[[noreturn]] void InternalError(int code);
[[noreturn]] void ApplicationError(int code, const std::string& message);
