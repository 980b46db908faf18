/*
 * Builds the text of file errors and implements the file over bytes in memory. MemoryFile::Seek
 * picks a base and leaves the range check to SeekTarget, which throws before the position is
 * assigned, so a refused seek leaves it where it was. Positions past the end are accepted there,
 * and Read answers them with 0.
 */
#include "platform/files/file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace platform::files {
namespace {

const char* Describe(FileError cause) {
    switch (cause) {
        case FileError::FileNotFound:
            return "file not found";
        case FileError::BadPath:
            return "not a regular file";
        case FileError::AccessDenied:
            return "access denied";
        case FileError::BadSeek:
            return "seek before the start of the file";
        case FileError::ReadFault:
            return "read error";
        case FileError::Generic:
            break;
    }
    return "file error";
}

}  // namespace

FileException::FileException(FileError cause, std::string path, int osError)
    : m_cause(cause), m_path(std::move(path)), m_osError(osError) {
    // Uses m_path because path has been moved from by now. The text is built here so that what()
    // can return it without allocating.
    m_what = m_path + ": " + Describe(cause);
    if (osError != 0) m_what += std::string(" (") + std::strerror(osError) + ")";
}

std::uint64_t SeekTarget(std::uint64_t base, std::int64_t offset, const std::string& path) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (base > kMax) throw FileException(FileError::BadSeek, path);
    const auto from = static_cast<std::int64_t>(base);
    // Compares before adding, since signed overflow is undefined. With base 10, offset -10 gives 0
    // and -11 throws; from is never negative, so -from cannot overflow.
    if (offset < 0 ? offset < -from : offset > std::numeric_limits<std::int64_t>::max() - from) {
        throw FileException(FileError::BadSeek, path);
    }
    return static_cast<std::uint64_t>(from + offset);
}

UINT MemoryFile::Read(void* buffer, UINT count) {
    // Also keeps the subtraction below from wrapping when the position is past the end.
    if (m_position >= m_bytes.size()) return 0;
    const auto left = m_bytes.size() - static_cast<std::size_t>(m_position);
    const auto n = std::min<std::size_t>(count, left);
    if (n != 0) std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

std::uint64_t MemoryFile::Seek(std::int64_t offset, SeekPosition from) {
    const std::uint64_t base = from == begin ? 0 : from == current ? m_position : m_bytes.size();
    m_position = SeekTarget(base, offset, m_path);
    return m_position;
}

}  // namespace platform::files
