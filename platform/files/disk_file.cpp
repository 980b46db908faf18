/*
 * Wraps one POSIX file descriptor and turns failures to open, read or seek into FileException.
 * Open runs its checks and stores the descriptor and the absolute path once the last of them has
 * passed; Read, Seek and GetPosition then share the kernel's file offset and throw while the
 * descriptor is negative. Close can be called at any time, and both Open and the destructor go
 * through it.
 */
#include "platform/files/disk_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/files/full_path.h"

namespace platform::files {
namespace {

FileError OpenError(int err) {
    switch (err) {
        case ENOENT:
            return FileError::FileNotFound;
        case ENOTDIR:
        case EISDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case ENXIO:
        case ENODEV:
            return FileError::BadPath;
        case EACCES:
        case EPERM:
            return FileError::AccessDenied;
        default:
            return FileError::Generic;
    }
}

}  // namespace

DiskFile::~DiskFile() {
    Close();
}

void DiskFile::Open(const std::string& path) {
    // The old file goes first, so when a check below throws, the object is left closed and not
    // still on the previous file.
    Close();
    if (path.empty()) throw FileException(FileError::BadPath, path);
    // Only a regular file is opened at all: opening a device can have effects
    // of its own (a tape rewinds, a serial line rises), and a FIFO could block.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        const int err = errno;
        throw FileException(OpenError(err), path, err);
    }
    if (!S_ISREG(before.st_mode)) throw FileException(FileError::BadPath, path);
    // Non-blocking and checked again once open, for an entry swapped for a
    // FIFO since: it returns at once and is refused below; the flag is
    // cleared for regular files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw FileException(OpenError(err), path, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileException(FileError::BadPath, path);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int err = errno;
        ::close(fd);
        throw FileException(FileError::Generic, path, err);
    }
    m_fd = fd;
    m_strPath = FullPath(path);
}

UINT DiskFile::Read(void* buffer, UINT count) {
    if (m_fd < 0) throw FileException(FileError::Generic, m_strPath, EBADF);
    auto* out = static_cast<unsigned char*>(buffer);
    UINT done = 0;
    // read may deliver less than asked, so the loop goes on until count is met or the end is
    // reached. With 60 bytes left and count 100, the first call gives 60, the second 0, and the
    // result is 60.
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileException(FileError::ReadFault, m_strPath, errno);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

std::uint64_t DiskFile::Seek(std::int64_t offset, SeekPosition from) {
    if (m_fd < 0) throw FileException(FileError::Generic, m_strPath, EBADF);
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        const int err = errno;
        // lseek reports a position before the start as EINVAL and one too large for off_t as
        // EOVERFLOW; both become BadSeek.
        throw FileException(
            err == EINVAL || err == EOVERFLOW ? FileError::BadSeek : FileError::Generic, m_strPath,
            err);
    }
    return static_cast<std::uint64_t>(pos);
}

std::uint64_t DiskFile::GetPosition() const {
    if (m_fd < 0) throw FileException(FileError::Generic, m_strPath, EBADF);
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0) throw FileException(FileError::Generic, m_strPath, errno);
    return static_cast<std::uint64_t>(pos);
}

void DiskFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    // Marks the object closed, so a second Close or the destructor does not close a descriptor
    // number the system may have handed out again.
    m_fd = -1;
}

}  // namespace platform::files
