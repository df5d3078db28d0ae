/*
 * Answers questions about paths and puts finished files in place through POSIX calls, keeping no
 * state between calls. stat follows symbolic links, so the kind, identity and replacement of a
 * name are judged on the file it leads to, while rename acts on the link itself. A caller that
 * wants a link to survive therefore resolves the name with final_target before replace_file.
 */
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

std::string folder_part(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool same_name_in_folder(const std::string& first, const std::string& second) {
    return first == second;
}

std::string final_target(const std::string& name) {
    std::string current = name;
    for (int hops = 0; hops < 40; ++hops) {  // as many as the kernel follows
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        // The extra byte exposes a cut-off read: a 10-byte link gets 11 bytes, so a result of 11
        // means it grew after lstat. A reported size of 0 falls back to 4096.
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1,
                         '\0');
        const ssize_t length = readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            return current;
        }
        link.resize(static_cast<std::size_t>(length));
        if (link.empty()) return current;
        // A relative link counts from the folder that holds it: "a/b" pointing to "c" becomes
        // "a/c".
        current = link.front() == '/' ? link : folder_part(current).append(link);
    }
    return current;
}

ImageReplacement image_replacement(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) {
        return errno == ENOENT ? ImageReplacement::Beside : ImageReplacement::Direct;
    }
    if (!S_ISREG(info.st_mode)) {
        return ImageReplacement::Direct;
    }
    // rename needs write permission on the folder, not on the file, so without this check a
    // read-only file would be replaced.
    if (access(target.c_str(), W_OK) != 0) {
        return ImageReplacement::Refused;
    }
    // Renaming over one of several hard links would leave the other names with the old content.
    return info.st_nlink > 1 ? ImageReplacement::InPlace : ImageReplacement::Beside;
}

PathKind path_kind(const std::string& name) {
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) {
        return errno == ENOENT ? PathKind::Missing : PathKind::Other;
    }
    return S_ISREG(info.st_mode) ? PathKind::Regular : PathKind::Other;
}

bool same_file(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    // Inode numbers are unique only within one device, so both must match.
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool replace_file(const std::string& finished, const std::string& target, ReplaceNotes* notes) {
    const bool moved = std::rename(finished.c_str(), target.c_str()) == 0;
    if (notes != nullptr && !moved) {
        notes->refused = errno == EACCES || errno == EPERM;
        notes->error = errno;
    }
    return moved;
}

void flush_folder_of(const std::string& name) {
    // Into a buffer of its own: this comes after a run's last write, where nothing allocates.
    char folder[PATH_MAX];
    const std::size_t slash = name.rfind('/');
    const std::size_t length = slash == std::string::npos ? 0 : slash + 1;
    // A length equal to the buffer size would leave no room for the ending null.
    if (length >= sizeof folder) return;
    name.copy(folder, length);
    folder[length] = '\0';
    const int fd = open(length == 0 ? "." : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

void remove_file(const std::string& name) { unlink(name.c_str()); }
