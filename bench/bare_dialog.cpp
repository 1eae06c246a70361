// The peer of the demo's start-up figure: a bare Qt Widgets program with one
// empty fixed-size dialog of the demo form's size, grabbed to a PNG file the
// way the demo's --screenshot does it (shown, activated, grabbed), then exit.
//   bare_dialog --screenshot FILE

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPixmap>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 447;
constexpr int kHeight = 384;
constexpr int kActivationTimeoutMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 || std::strcmp(argv[1], "--screenshot") != 0) {
        std::fprintf(stderr, "usage: bare_dialog --screenshot FILE.png\n");
        return 2;
    }
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare Dialog"));
    dialog.setFixedSize(kWidth, kHeight);
    dialog.show();
    dialog.activateWindow();
    QDeadlineTimer deadline(kActivationTimeoutMs);
    while (!dialog.isActiveWindow() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    if (!dialog.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "bare_dialog: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
