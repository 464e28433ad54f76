/*
 * Reduces the host's instantiation options to one block size from 1 to 32768. The options array is
 * found among the features, its keys are compared as mapped URIDs, and the maximum length wins
 * over the nominal one in whichever order they come. A missing or unreadable value counts as
 * absent.
 */
#include "plugins/lv2/Lv2BlockLength.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
const LV2_Options_Option* optionsOf (const LV2_Feature* const* features) noexcept
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0)
            return static_cast<const LV2_Options_Option*> ((*feature)->data);
    return nullptr;
}

// A whole number of either width, whichever of the two integer types the host names.
std::optional<long long> wholeNumber (const LV2_Options_Option& option, const LV2_URID_Map& map) noexcept
{
    const auto intType = map.map (map.handle, LV2_ATOM__Int);
    const auto longType = map.map (map.handle, LV2_ATOM__Long);
    if (option.value == nullptr || (option.type != intType && option.type != longType))
        return std::nullopt;

    // The size, not the type, picks the width, so an atom:Int stored in 8 bytes is read too.
    // Copying avoids assuming that the host aligned the value.
    if (option.size == sizeof (int32_t))
    {
        int32_t value;
        std::memcpy (&value, option.value, sizeof value);
        return value;
    }
    if (option.size == sizeof (int64_t))
    {
        int64_t value;
        std::memcpy (&value, option.value, sizeof value);
        return value;
    }
    return std::nullopt;
}
}   // namespace

namespace lv2BlockLength
{
int fromOptions (const LV2_Feature* const* features, const LV2_URID_Map& map) noexcept
{
    const auto* options = optionsOf (features);
    if (options == nullptr)
        return withoutOption;

    const auto maximumKey = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominalKey = map.map (map.handle, LV2_BUF_SIZE__nominalBlockLength);
    std::optional<long long> maximum, nominal;

    // The array ends at an entry with both a zero key and a null value.
    for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
    {
        if (option->context != LV2_OPTIONS_INSTANCE)
            continue;
        if (option->key == maximumKey)
            maximum = wholeNumber (*option, map);
        else if (option->key == nominalKey)
            nominal = wholeNumber (*option, map);
    }

    // A maximum that is present but not positive does not fall back to the nominal: 0 with a
    // nominal of 512 gives 8192. The limit is applied in long long, before narrowing, so 65536
    // gives 32768.
    const auto chosen = maximum.value_or (nominal.value_or (withoutOption));
    return chosen > 0 ? (int) std::min<long long> (chosen, largest) : withoutOption;
}
}   // namespace lv2BlockLength
