#pragma once
// WorkbookLimits: how far the reader goes before it calls a workbook hostile. A zip entry is
// refused when its inflated size passes kMaxInflatedSize, or when, past kRatioFloor bytes, it
// inflates to more than kMaxRatio times its compressed size (real sheet XML inflates 5 to 50
// times; deflate's own ceiling is about 1,030). An entry that inflates to more than its
// directory says is refused as it happens, so a lying directory cannot get past the limits.

#include <cstddef>
#include <cstdint>

namespace lumvex::workbook_limits {

inline constexpr std::uint64_t kMaxInflatedSize = 4ull << 30;  // 4 GiB
inline constexpr std::uint64_t kRatioFloor = 1ull << 20;       // 1 MiB
inline constexpr std::uint64_t kMaxRatio = 500;

// The central directory is read whole: no workbook has more than a few hundred parts.
inline constexpr std::uint64_t kMaxCentralDirectory = 16ull << 20;  // 16 MiB
inline constexpr std::uint64_t kMaxEntries = 65536;

// The longest single XML token (a tag or a text) the reader holds: a cell holds at most 32,767
// characters, so this is generous, and it bounds the reader's buffer.
inline constexpr std::size_t kMaxXmlToken = 8u << 20;  // 8 MiB

// Excel's last column (XFD) and last row.
inline constexpr std::uint32_t kMaxColumn = 16384;
inline constexpr std::int64_t kMaxRow = 1048576;

}  // namespace lumvex::workbook_limits
