// The pause, driven through a pseudo-terminal that is the tool's controlling terminal while
// its standard input is a pipe: one key ends it, and the terminal is left as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

// Each test makes its own pseudo-terminal. The test keeps the master, which stands for the
// keyboard, and the child opens the slave by name. The test also holds the slave open itself, so
// that its settings and unread input can still be examined after the child has gone.
class Pause : public ToolTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        write("Texmonger.cfg", "a.igb dxt1 8 8 16 .\n");
        write("a.igb", pattern_bytes(64, 1));
        write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
        // O_NOCTTY here and on the slave keeps the terminal from becoming the test process's own
        // controlling terminal.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_name_ = ptsname(master_);
        slave_ = open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        // Taken before any child runs, as the state that the terminal must return to.
        ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    }
    void TearDown() override {
        close(slave_);
        close(master_);
        ToolTest::TearDown();
    }

    // Starts an interactive run that decompiles, answers from a pipe, and reads its output.
    pid_t start(int& out) {
        int in_pipe[2];
        int out_pipe[2];
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(pipe(in_pipe), 0);
        EXPECT_EQ(pipe(out_pipe), 0);
        const pid_t child = fork();
        if (child == 0) {
            // A process can gain a controlling terminal only as a session leader without one, so
            // this must come before the open, which for the same reason leaves out O_NOCTTY.
            setsid();
            const int terminal = open(slave_name_.c_str(), O_RDWR);  // becomes the ctty
            if (terminal < 0) _exit(126);
            dup2(in_pipe[0], STDIN_FILENO);
            dup2(out_pipe[1], STDOUT_FILENO);
            exec_tool(folder_, {});
        }
        close(in_pipe[0]);
        close(out_pipe[1]);
        const std::string answers = "1 a.igb a.dds\n";
        EXPECT_EQ(::write(in_pipe[1], answers.data(), answers.size()),
                  static_cast<ssize_t>(answers.size()));
        close(in_pipe[1]);  // standard input ends: the pause must not take that as a key
        out = out_pipe[0];
        return child;
    }

    // Adds to `seen` until it contains `wanted`, so text split over several reads is still found,
    // and `seen` may run on past it. Polling in slices of 200 ms lets the 10 s deadline be checked
    // while the tool is silent.
    static bool read_until(int fd, const std::string& wanted, std::string& seen) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char chunk[4096];
        while (seen.find(wanted) == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 200) < 0) return false;
            if (p.revents & POLLIN) {
                const ssize_t got = ::read(fd, chunk, sizeof chunk);
                if (got <= 0) return false;
                seen.append(chunk, static_cast<std::size_t>(got));
            }
        }
        return true;
    }

    // Asks every 10 ms without blocking, so 300 ms is 30 tries. A true result has also reaped the
    // child and filled `status`; on false, `status` holds no exit status.
    static bool exits_within(pid_t child, int milliseconds, int& status) {
        for (int waited = 0; waited < milliseconds; waited += 10) {
            if (waitpid(child, &status, WNOHANG) == child) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void expect_key_ends_the_pause(const std::string& key) {
        int out = -1;
        const pid_t child = start(out);
        std::string seen;
        ASSERT_TRUE(read_until(out, "Press a key to quit", seen)) << seen;
        // The whole transcript is compared, so stray output ahead of the prompt fails too. The
        // answers do not appear in it, since a pipe echoes nothing.
        EXPECT_EQ(seen, usage_text() +
                            "Exporting DDS or BMP? (1) yes, (0) no : Enter igb name: "
                            "Enter dds, bmp or png name: " +
                            decompiled("a.igb", "a.dds") + "Press a key to quit");
        int status = 0;
        EXPECT_FALSE(exits_within(child, 300, status)) << "the pause did not wait";
        // What is written to the master arrives at the slave as typed input. The key goes in one
        // write, so that the bytes of an escape sequence arrive together.
        ASSERT_EQ(::write(master_, key.data(), key.size()), static_cast<ssize_t>(key.size()));
        const bool exited = exits_within(child, 5000, status);
        // Reaped here because the assertion below leaves the function.
        if (!exited) kill(child, SIGKILL), waitpid(child, &status, 0);
        ASSERT_TRUE(exited) << "the key did not end the pause";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string after_key;
        EXPECT_TRUE(read_until(out, "\n", after_key)) << "no line end after the key";
        EXPECT_EQ(after_key.find_first_not_of("\r\n"), std::string::npos) << after_key;
        close(out);

        termios after{};
        ASSERT_EQ(tcgetattr(slave_, &after), 0);
        EXPECT_EQ(after.c_lflag, before_.c_lflag);
        EXPECT_EQ(after.c_iflag, before_.c_iflag);
        EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
        int pending = -1;
        // Counts the bytes still unread in the terminal: a tool that took only the first byte of
        // the 3-byte "\x1b[A" would leave 2.
        ASSERT_EQ(ioctl(slave_, FIONREAD, &pending), 0);
        EXPECT_EQ(pending, 0) << "part of the key was left for the shell";
    }

    int master_ = -1;
    int slave_ = -1;
    std::string slave_name_;
    termios before_{};
};

// Every key ends the pause whole, and none of its bytes is left for the shell.
TEST_P(Pause, OneKeyEndsItWholeAndTheTerminalIsRestored) { expect_key_ends_the_pause(GetParam()); }

// The keys run from 1 byte to the 5 of "\x1b[15~", with a two-byte UTF-8 letter among them. "\x03"
// is Ctrl-C, which must also end the run with status 0 and not by a signal.
INSTANTIATE_TEST_SUITE_P(Keys, Pause,
                         ::testing::Values("x", "\x1b[A", "\x1b[15~", "\x1b[[A", "\x1b[[E",
                                           "\x1bOP", "\xc3\xa9", "\x03"));

}  // namespace
}  // namespace e2e
