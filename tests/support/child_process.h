#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace cm::test {

// A second station: a child process running body, with a pipe each way. The child never
// touches a store connection it inherited (the store opens a fresh one in a forked process)
// and ends with _exit, so the parent's handles are left alone.
struct Child {
    pid_t pid = -1;
    int toParent = -1;  // the child's reports
    int toChild = -1;   // go signals

    explicit Child(const std::function<void(int report, int go)>& body) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(up[0]);
            close(down[1]);
            body(up[1], down[0]);
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        toParent = up[0];
        toChild = down[1];
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(toParent);
        close(toChild);
    }
    void go() const {
        const char byte = 1;
        EXPECT_EQ(write(toChild, &byte, 1), 1);
    }
    bool waitFor() const {
        char byte = 0;
        return read(toParent, &byte, 1) == 1;
    }
    // The child's exit code once it ended by itself, -1 otherwise.
    int finish() {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static void signal(int fd) {
        const char byte = 1;
        if (write(fd, &byte, 1) != 1) _exit(3);
    }
    static void await(int fd) {
        char byte = 0;
        if (read(fd, &byte, 1) != 1) _exit(3);
    }
};

}  // namespace cm::test
