#pragma once
// Names from files and downloads shown in error lines: quoted, escaped and cut, so one bad name can
// neither split an error over several lines nor make it megabytes long.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Characters of a name kept in an error line; longer names are cut and end in "…".
inline constexpr size_t kShownNameLength = 200;

// `text` in double quotes, with quotes, backslashes and control characters escaped as in JSON, cut to
// `maxLength` characters (never inside a UTF-8 sequence) with "…" after the cut.
std::string quote(std::string_view text, size_t maxLength = kShownNameLength);

} // namespace eng
