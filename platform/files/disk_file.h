// A file on disk, opened for reading.
#pragma once

#include <string>

#include "platform/files/file.h"

namespace platform::files {

// Opens only regular files: a directory, FIFO, socket or device raises
// BadPath without being opened, so a picture path pointing at a pipe can
// never hang the program and a device is never touched.
// Symbolic links are followed as any open does. Closing is idempotent and
// also done by the destructor.
class DiskFile : public File {
public:
    DiskFile() = default;
    // Opens `path` for reading; raises FileException as Open does.
    explicit DiskFile(const std::string& path) { Open(path); }
    ~DiskFile() override;

    // Opens `path` for reading, closing any file held before. Raises
    // FileException: FileNotFound, BadPath, AccessDenied or Generic.
    void Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }

    UINT Read(void* buffer, UINT count) override;  // raises ReadFault on a device error
    std::uint64_t Seek(std::int64_t offset, SeekPosition from) override;
    std::uint64_t GetPosition() const override;
    std::string GetFilePath() const override { return m_strPath; }
    void Close() override;

private:
    int m_fd = -1;
    std::string m_strPath;
};

}  // namespace platform::files
