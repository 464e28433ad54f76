#pragma once

#include <algorithm>
#include <string>

// The renderer's listings (--list-products, --list-presets) put their second column three spaces
// past the longest name; the scripts that read them split a line at its first run of three spaces.
template <class Rows, class NameOf>
size_t longestName (const Rows& rows, NameOf nameOf)
{
    size_t longest = 0;
    for (const auto& row : rows)
        longest = std::max (longest, std::string (nameOf (row)).size());
    return longest;
}

inline std::string besideName (const std::string& name, size_t longest, const std::string& text)
{
    return name + std::string (longest + 3 - name.size(), ' ') + text;
}
