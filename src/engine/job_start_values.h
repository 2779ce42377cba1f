#pragma once
// The values a new job starts with where the settings store keeps a copy of
// the same setting: written once here, read by the job record and by the
// settings table, so a first run and a new job agree.

namespace zamo::start {

inline constexpr float kWidth = 500;  // the "限制宽度" entry's width
inline constexpr bool kCropToFit = true;
inline constexpr int kXCutMode = 1;  // keep the middle
inline constexpr int kYCutMode = 0;  // keep the top
inline constexpr char kFontName[] = "宋体";
inline constexpr int kTextSize = 9;  // points
inline constexpr int kJpegQuality = 80;

}  // namespace zamo::start
