// A Decompile over an existing image keeps what the user set on it: its permissions, its
// links, and the refusal of a file the user may not write.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

constexpr int kNobody = 65534;

struct ReplaceCase {
    const char* what;
    std::string image;  // the name given to the Decompile
    bool as_nobody;     // run as an unprivileged user, in a folder made for it
    std::function<void(const fs::path&)> before;
    std::string message;  // after the empty line; empty for the success report
    // Checks the folder once the run is over; `made` is what a new image holds.
    std::function<void(const fs::path&, const std::string& made)> after;
};

// lstat looks at a symbolic link itself, not its target. EXPECT is used since ASSERT needs a
// function that returns void.
struct stat stat_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// A negative owner leaves the file with the user running the test, which needs no root; any other
// number is set as both user and group.
void write_owned(const fs::path& path, const std::string& bytes, mode_t mode, int owner) {
    write_file(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    if (owner >= 0) {
        ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
    }
}

// The DDS mark at the start lets the tool replace the file as an old image. At 5000 bytes it is
// longer than the new 160, so a rewrite in place that did not shorten the file would show.
const std::string kOld = "DDS " + std::string(4996, 'o');

const std::vector<ReplaceCase> kCases = {
    {"mode 0600 is kept", "a.dds", false,
     [](const fs::path& f) { write_owned(f / "a.dds", kOld, 0600, -1); }, "",
     [](const fs::path& f, const std::string& made) {
         EXPECT_EQ(read_file(f / "a.dds"), made);
         EXPECT_EQ(stat_of(f / "a.dds").st_mode & 07777, 0600u);
     }},
    {"a symbolic link's target gets the image", "a.dds", false,
     [](const fs::path& f) {
         write_file(f / "real.dds", kOld);
         fs::create_symlink("real.dds", f / "a.dds");
     },
     "",
     [](const fs::path& f, const std::string& made) {
         EXPECT_TRUE(fs::is_symlink(f / "a.dds"));
         EXPECT_EQ(read_file(f / "real.dds"), made);
     }},
    {"a dangling symbolic link gets its target made", "a.dds", false,
     [](const fs::path& f) { fs::create_symlink("made.dds", f / "a.dds"); }, "",
     [](const fs::path& f, const std::string& made) {
         EXPECT_TRUE(fs::is_symlink(f / "a.dds"));
         EXPECT_EQ(read_file(f / "made.dds"), made);
     }},
    {"two hard links both show the image", "a.dds", false,
     [](const fs::path& f) {
         write_file(f / "a.dds", kOld);
         fs::create_hard_link(f / "a.dds", f / "b.dds");
     },
     "",
     [](const fs::path& f, const std::string& made) {
         EXPECT_EQ(read_file(f / "a.dds"), made);
         EXPECT_EQ(read_file(f / "b.dds"), made);
         // A new file renamed over a.dds would have its own inode and leave b.dds with the old
         // bytes.
         EXPECT_EQ(stat_of(f / "a.dds").st_ino, stat_of(f / "b.dds").st_ino);
     }},
    {"a 250-byte name", std::string(246, 'n') + ".dds", false, [](const fs::path&) {}, "",
     [](const fs::path& f, const std::string& made) {
         // 250 bytes is close to the usual limit of 255 for a name, so a temporary name made by
         // adding more than 5 would not fit.
         EXPECT_EQ(read_file(f / (std::string(246, 'n') + ".dds")), made);
     }},
    {"a 0444 image is refused and kept", "a.dds", true,
     [](const fs::path& f) {
         // The unprivileged user owns the folder and could put a new file in it, so only the
         // image's own 0444 mode can cause the refusal.
         ASSERT_EQ(chown(f.c_str(), kNobody, kNobody), 0);
         write_owned(f / "a.dds", kOld, 0444, kNobody);
     },
     "Could not write a.dds\n",
     [](const fs::path& f, const std::string&) { EXPECT_EQ(read_file(f / "a.dds"), kOld); }},
    {"in a folder that takes no new file, the image is rewritten in place", "a.dds", true,
     [](const fs::path& f) { write_owned(f / "a.dds", kOld, 0644, kNobody); }, "",
     [](const fs::path& f, const std::string& made) {
         EXPECT_EQ(read_file(f / "a.dds"), made);
         EXPECT_EQ(stat_of(f / "a.dds").st_uid, static_cast<uid_t>(kNobody));
     }},
    {"in a sticky folder, another user's writable image is rewritten in place", "a.dds", true,
     [](const fs::path& f) {
         // The sticky bit lets other users create files here, but not rename one over an image
         // that root owns.
         ASSERT_EQ(chmod(f.c_str(), 01777), 0);
         write_owned(f / "a.dds", kOld, 0666, -1);
     },
     "",
     [](const fs::path& f, const std::string& made) {
         EXPECT_EQ(read_file(f / "a.dds"), made);
         EXPECT_EQ(stat_of(f / "a.dds").st_uid, 0u);
     }},
};

class Replace : public ToolTest {};

TEST_F(Replace, AReplacedImageKeepsItsPermissionsAndLinks) {
    if (windows_runner()) GTEST_SKIP() << "POSIX permissions and links";
    for (const ReplaceCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The fixture makes one folder for the whole test; this gives each case a fresh one.
        TearDown();
        SetUp();
        // chown and switching user need root. Only the case is skipped, as GTEST_SKIP would leave
        // the whole test.
        if (c.as_nobody && geteuid() != 0) {
            std::printf("skipped without root: %s\n", c.what);
            continue;
        }
        const std::string igb = pattern_bytes(64, 1);
        const std::string header = test_images::dds_header("DXT1", 8, 8);
        write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
        write("a.igb", igb);
        write("88dxt1.dds", header);
        ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
        c.before(folder_);
        ToolRun run;
        if (c.as_nobody) {
            // The copy lies in a folder the unprivileged user can enter, which the build folder
            // may not be.
            const fs::path exe = folder_ / "Texmonger";
            fs::copy_file(tool_command().back(), exe);
            ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
            RunningTool tool =
                start_tool(folder_, {"-xdds", "a.igb", c.image}, kNobody, exe.string());
            int status = 0;
            run.out = finish_tool(tool, status);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            run = texmonger({"-xdds", "a.igb", c.image});
        }
        EXPECT_EQ(run.out, c.message.empty() ? decompiled("a.igb", c.image) : "\n" + c.message);
        EXPECT_EQ(run.status, 0);
        // An 8 x 8 DXT1 texture is four blocks of 8 bytes, so the image is the header and bytes 16
        // to 47 of the IGB file.
        c.after(folder_, header + igb.substr(16, 32));
        // A name with a leading dot would be a temporary file left behind.
        for (const std::string& name : listing()) EXPECT_NE(name[0], '.') << name;
    }
}

}  // namespace
}  // namespace e2e
