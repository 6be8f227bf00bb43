#pragma once

// The texts of the error manager, in UTF-8. A message holds `insertion_mark` wherever the title or a number goes.

#include "foundation/system/error_state.h"
#include "foundation/system/system.h"

#include <array>
#include <span>
#include <string_view>

namespace WiiErrorMngr {

inline constexpr char insertion_mark = '@';

/// By `LocaleID`.
using Translations = std::array<std::string_view, LocaleCount>;

struct Message {
    std::string_view id;
    Translations europe;
    Translations america = {}; ///< Only where the wording differs.

    /// Empty for a language that the region lacks.
    std::string_view GetText(int region, LocaleID locale) const;
};

/// By `WiiError`.
std::span<const Message, WII_ERR_COUNT> GetErrorMessages();
std::span<const Message> GetOptionMessages();

} // namespace WiiErrorMngr
