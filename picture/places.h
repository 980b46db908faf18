// The places a Linux user starts browsing from, in the directory chooser's
// box where the old desktop had its drives: the root, the home directory,
// and the file systems mounted where a person keeps files (disks, sticks,
// network shares), not the kernel's own.
#pragma once

#include <string>
#include <vector>

namespace picture {

// The mount points of a mount table in the format of /proc/self/mounts
// ("device mount-point type options ..." a line, blanks and such in the
// mount point written as octal escapes like \040), decoded, in the table's
// order: the file systems where people keep files (disks, sticks, cards,
// network shares), without the kernel's and memory-backed ones (proc,
// sysfs, cgroup, tmpfs, ...), software images and layers (squashfs,
// overlay), anything mounted in the system's own directories (/proc, /sys,
// /dev, /run except /run/media, /boot, /efi, /snap, /usr, /var, /etc, /opt)
// and mounts whose options ask desktops to hide them (x-gvfs-hide).
std::vector<std::string> MountPlaces(const std::string& table);

// The places in the chooser's form (absolute, no trailing "/", the root as
// ""): the root, `home` when set, then the mount points of the table read
// from `mountTable`, each once.
std::vector<std::string> Places(const std::string& home, const std::string& mountTable);

}  // namespace picture
