#pragma once

// The screen services sit below the shell, so what they must ask of it goes
// through these hooks, which the shell sets when the program's forms are made.

#include <functional>

struct ShellHooks {
    // Shows the maker's service tool modally.
    std::function<void()> servicetoolOeffnen;
};

ShellHooks& shellHooks();
