// File objects the picture reader works through: an abstract file that reads
// and seeks, the failure it raises, and a file over bytes in memory. Opening
// files on disk is in disk_file.h.
//
// Short reads are results, not failures: Read returns how many bytes it got,
// and 0 at the end. Only a fault of the file itself (a device error, a seek
// before the start) raises FileException, so readers must let it pass to the
// code that opened the file.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <utility>

#include "platform/base/wintypes.h"

namespace platform::files {

// Why an operation on a file failed.
enum class FileError : std::uint8_t {
    FileNotFound,  // no such file (or a path component is missing)
    BadPath,       // the path names no regular file: a directory, device, FIFO, bad name
    AccessDenied,  // permission refused
    BadSeek,       // a position before the start of the file
    ReadFault,     // the device failed while reading
    Generic,       // anything else the system reported
};

class FileException : public std::exception {
public:
    FileException(FileError cause, std::string path, int osError = 0);

    FileError Cause() const noexcept { return m_cause; }
    const std::string& Path() const noexcept { return m_path; }
    int OsError() const noexcept { return m_osError; }  // errno, 0 when none
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    FileError m_cause;
    std::string m_path;
    int m_osError;
    std::string m_what;
};

// A file open for reading. Positions count bytes from the start; a position
// past the end is allowed (reads there return 0).
class File {
public:
    enum SeekPosition { begin, current, end };

    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File() = default;

    // Reads up to `count` bytes; returns how many were read (0 at the end).
    virtual UINT Read(void* buffer, UINT count) = 0;
    // Moves the position; returns the new position.
    virtual std::uint64_t Seek(std::int64_t offset, SeekPosition from) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    // The path the file was opened with, made absolute (see full_path.h).
    virtual std::string GetFilePath() const = 0;
    virtual void Close() = 0;
};

// A read-only file over bytes owned elsewhere (tests, the fuzzer). The bytes
// must outlive the file.
class MemoryFile : public File {
public:
    explicit MemoryFile(std::span<const std::uint8_t> bytes, std::string path = {})
        : m_bytes(bytes), m_path(std::move(path)) {}

    UINT Read(void* buffer, UINT count) override;
    std::uint64_t Seek(std::int64_t offset, SeekPosition from) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::string GetFilePath() const override { return m_path; }
    void Close() override { m_bytes = {}; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::string m_path;
    std::uint64_t m_position = 0;
};

// The new position for a seek from `base` by `offset`; raises BadSeek for a
// position before the start or beyond what a file offset can hold.
std::uint64_t SeekTarget(std::uint64_t base, std::int64_t offset, const std::string& path);

}  // namespace platform::files
