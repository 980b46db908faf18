#include "platform/sound/wave_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::sound {
namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::nullopt_t Fail(std::string* reason, std::string why) {
    if (reason) *reason = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWaveFile(const char* path, std::string* reason) {
    if (path == nullptr || *path == '\0') return Fail(reason, "no file name");
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    Fd fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return Fail(reason, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return Fail(reason, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(reason, "not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > kMaxWaveFileBytes)
        return Fail(reason, "larger than " + std::to_string(kMaxWaveFileBytes >> 20) + " MiB");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A file that shrinks while it is read gives what was there; one that grows
    // is read up to the size it had.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(reason, std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace platform::sound
