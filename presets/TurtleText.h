#pragma once

#include <string>

// Values written into the Turtle files LV2 hosts read (the plug-ins' descriptions and the preset
// bundles).
namespace turtle
{
// A string literal: quotes and backslashes escaped.
std::string literal (const std::string& text);

// The shortest decimal that reads back as the same float ("0.45", not "0.449999988").
std::string decimal (float value);
}   // namespace turtle
