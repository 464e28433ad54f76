#pragma once

#include <algorithm>
#include <cctype>
#include <string>

// A table row's name as a test name: the test framework takes only letters, digits and
// underscores, so every other character becomes an underscore.
inline std::string testNameOf (std::string name)
{
    std::replace_if (
        name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
    return name;
}
