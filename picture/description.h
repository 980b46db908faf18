// The description of a picture file: the text in its first 30 bytes, shown
// beside the file name where pictures are listed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Size of the description field at the start of every picture file.
inline constexpr std::size_t kPictureDescriptionSize = 30;

// The text of a description field: the bytes up to the first zero, or all
// of them when there is none, never more than the field's 30 bytes. Pictures
// made on the old desktop carry Windows-1252 text; bytes that are not valid
// UTF-8 are read that way, so the result is always UTF-8.
std::string DescriptionFromField(std::span<const std::uint8_t> field);

// The description of the picture file at `path`, from as many of its first
// 30 bytes as it has; nothing when the file cannot be opened or read.
std::optional<std::string> ReadPictureDescription(const std::string& path);
