#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

// The largest block the plug-in prepares for, from the options the host passes at instantiation:
// the maximum block length, else the nominal one, as a 4- or 8-byte atom:Int or atom:Long (hosts
// differ); without either, a size that covers what hosts commonly run. Larger run() calls are cut
// into blocks of this size, so no value here can make the plug-in refuse to run.
namespace lv2BlockLength
{
constexpr int withoutOption = 8192;
constexpr int largest = 32768;   // bounds the memory a host's option can make us take

int fromOptions (const LV2_Feature* const* features, const LV2_URID_Map&) noexcept;
}   // namespace lv2BlockLength
