/*
 * Turns strings and floats into Turtle tokens.
 */
#include "presets/TurtleText.h"

#include <cstdio>
#include <cstdlib>

namespace turtle
{
std::string literal (const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string decimal (float value)
{
    char text[32] {};
    // Starting at one digit keeps a decimal point in whole numbers ("1.0"). For 0.45f, "0.4" reads
    // back differently and "0.45" matches, ending the search.
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf (text, sizeof text, "%.*f", digits, (double) value);
        if (std::strtof (text, nullptr) == value)
            break;
    }
    return text;
}
}   // namespace turtle
