// Permission checks hold for every user but the superuser, and the tests
// may run as root (CI does): there such a check runs in a child process as
// an unprivileged user that owns the test's folders.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

namespace testuser {

// The user and group the checks run as under root: the system's "nobody",
// which needs no account of its own.
inline constexpr uid_t kUnprivilegedId = 65534;

// Runs `check` here when the test is not the superuser's. As root, runs it
// in a child process that first gives `folders`, and all in them, to an
// unprivileged user and becomes that user; the child's failures are
// reported where they happen and fail the test.
inline void AsUnprivilegedUser(std::initializer_list<std::string> folders,
                               const std::function<void()>& check) {
    if (::geteuid() != 0) {
        check();
        return;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool handedOver = true;
        for (const std::string& folder : folders) {
            handedOver =
                handedOver && ::chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId) == 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                handedOver = handedOver &&
                             ::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId) == 0;
        }
        if (!handedOver || ::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
            ::setuid(kUnprivilegedId) != 0) {
            std::fprintf(stderr, "could not become an unprivileged user\n");
            std::_Exit(2);
        }
        check();
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks as an unprivileged user failed (wait status " << status << ")";
}

}  // namespace testuser
