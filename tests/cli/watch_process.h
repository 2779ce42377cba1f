/*
 * Starts zamo-batch as a child whose standard output and error go through two pipes, and lets a
 * test wait, with a time limit, for output lines, for error text or for the exit. Every wait goes
 * through Until, which polls both pipes in slices of at most 50 ms and appends what arrives to
 * output_ or error_. Lines and errors therefore show only what an earlier wait or Drain has read.
 * Ended reaps the child once and keeps its code in exitCode_, and the destructor kills and reaps a
 * child whose exit was never seen.
 */
#pragma once
// zamo-batch started in the background as a service manager starts it: its
// standard output and error read as they come, signals sent, and every wait
// bounded.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace zamo::test {

class WatchProcess {
public:
    explicit WatchProcess(const std::vector<std::string>& args) {
        int out[2], err[2];
        // If a pipe cannot be made, no child is started and pid_, out_ and err_ stay -1. O_CLOEXEC
        // closes the original pipe ends at execv, so the child keeps only the copies dup2 puts on
        // descriptors 1 and 2.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(ZAMO_BATCH_PATH)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(ZAMO_BATCH_PATH, argv.data());
            // Reached only when execv fails; 127 is the code a shell gives for a command it cannot
            // run, and _exit skips the stdio buffers and exit handlers copied from the parent.
            _exit(127);
        }
        // The parent must drop its write ends, or read would never see end of file after the child
        // exits.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~WatchProcess() {
        // A negative exitCode_ means Ended never reaped the child, so it is killed and waited for,
        // leaving no stray process behind.
        if (pid_ > 0 && exitCode_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }

    // Reads until standard output holds `lines` lines, or standard error
    // holds `text`, or `limit` passed. False when it did not come.
    bool WaitForLines(std::size_t lines, std::chrono::milliseconds limit) {
        return Until([&] { return Lines().size() >= lines; }, limit);
    }
    bool WaitForError(const std::string& text, std::chrono::milliseconds limit) {
        return Until([&] { return error_.find(text) != std::string::npos; }, limit);
    }
    // Reads what came without waiting.
    void Drain() {
        // With a zero limit each round polls without blocking, and the loop repeats only while a
        // round still reads something.
        Until([] { return false; }, std::chrono::milliseconds(0));
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Text after the last newline is not counted until its newline arrives, so a half-read
        // line is never returned.
        for (std::size_t end; (end = output_.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(output_.substr(start, end - start));
        return lines;
    }
    const std::string& errors() const { return error_; }

    void Signal(int signal) { kill(pid_, signal); }
    // The exit code, or -1 when it did not end within `limit` (it is then killed).
    int Exit(std::chrono::milliseconds limit) {
        Until([&] { return Ended(); }, limit);
        // On a timeout the child is left running; the destructor kills it.
        if (exitCode_ < 0) return -1;
        Drain();
        return exitCode_;
    }

private:
    bool Ended() {
        int status = 0;
        if (exitCode_ < 0 && waitpid(pid_, &status, WNOHANG) == pid_)
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_ >= 0;
    }

    template <class Done>
    bool Until(const Done& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            // The timeout is the time left, clamped to 0..50 ms, so done() is checked at least
            // every 50 ms even while the child is silent.
            const int ready = poll(fds, 2, int(std::max<long long>(0, std::min<long long>(left.count(), 50))));
            char buf[4096];
            bool got = false;
            for (auto [fd, text] : {std::pair{&fds[0], &output_}, std::pair{&fds[1], &error_}}) {
                if (ready <= 0 || !(fd->revents & (POLLIN | POLLHUP))) continue;
                const ssize_t n = read(fd->fd, buf, sizeof buf);
                if (n > 0) text->append(buf, std::size_t(n));
                got = got || n > 0;
            }
            if (done()) return true;
            // The wait ends only after a round that read nothing, so a child that keeps writing
            // can hold it past `limit`.
            if (!got && std::chrono::steady_clock::now() >= end) return false;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int exitCode_ = -1;
    std::string output_;
    std::string error_;
};

}  // namespace zamo::test
