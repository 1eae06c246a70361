// SPDX-License-Identifier: MIT
#include "xserver.h"

#include <QtGui/qguiapplication_platform.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

// Starts a private Xvfb as a child process, measures CPU time and memory through /proc and the
// process clock, and reads window pixels back over Qt's own X connection. The constructor learns
// the display number through a pipe and puts it in DISPLAY, so an XServer must exist before the
// QApplication that is to connect to it. ServerImage and ServerSync in turn need that application
// running on X.
XServer::XServer(QSize size) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const std::string screen =
        std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // The server is told to write to descriptor 3. If the pipe's end is 3 already, closing it
        // here would lose it.
        if (fds[1] != 3) {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        // Its complaints about missing fonts and keymaps are not ours.
        if (int null = ::open("/dev/null", O_WRONLY); null >= 0) dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        // Reached only if exec failed; _exit leaves the parent's exit handlers and copied stdio
        // buffers alone.
        _exit(127);
    }
    // While the parent held this end open, read would never see end of file from a child that
    // died.
    close(fds[1]);
    std::string number;
    char c = 0;
    ssize_t got = 0;
    while ((got = read(fds[0], &c, 1)) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        // The destructor does not run for a constructor that throws, so the child is reaped here.
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

double ProcessCpuSeconds(pid_t pid) {
    // The scheduler's run time of each thread, in nanoseconds, where the
    // kernel keeps it: the clock ticks of /proc/<pid>/stat are 10 ms apart.
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // With an error code, a process that is already gone gives an empty loop instead of an
    // exception.
    std::error_code error;
    double ns = 0;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long run = 0;
        if (in >> run) {
            ns += static_cast<double>(run);
            any = true;
        }
    }
    if (any) return ns * 1e-9;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The command name may hold spaces; the fields after it are plain.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // Skipping the parenthesis and a space leaves field 3 first, so the count starts there; 14 and
    // 15 are user and system time in clock ticks.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double OwnCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long OwnRssKib() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            in >> kib;
            return kib;
        }
        // Drops the rest of the line so that the next word read is a key again.
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) throw std::runtime_error("not on an X server");
    return x11->connection();
}

}  // namespace

QImage ServerImage(QWidget& window, const QRect& area) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    // An area reaching outside the window brings an error instead of a reply, and the caller gets
    // a null image.
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
    if (reply == nullptr) return {};
    QImage image;
    const int bytes = xcb_get_image_data_length(reply);
    // 24 bits in 32-bit pixels, lowest byte first: Qt's RGB32 once alpha is set.
    if (reply->depth == 24 && bytes == area.width() * area.height() * 4) {
        image = QImage(area.size(), QImage::Format_RGB32);
        const auto* data = reinterpret_cast<const quint32*>(xcb_get_image_data(reply));
        for (int y = 0; y < area.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < area.width(); ++x)
                line[x] = data[y * area.width() + x] | 0xFF000000u;
        }
    }
    // The pixel data lies inside the reply, so it is freed only after the copy.
    std::free(reply);
    return image;
}

void ServerSync() {
    xcb_connection_t* c = Connection();
    // The focus itself is of no interest: the server handles a connection's requests in order, so
    // this reply shows that the earlier ones are done.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace bench
