#pragma once

#include <string>

// What tells one product's LV2 plug-in from another's. Hosts store the URIs in sessions: they
// never change. The state property and the panel's URI are those 1.0.0 published, so sessions and
// presets saved with it restore.
struct Lv2Identity
{
    std::string pluginUri;

    std::string uiUri() const { return pluginUri + ":UI"; }
    std::string stateUri() const { return pluginUri + ":StateString"; }
};
