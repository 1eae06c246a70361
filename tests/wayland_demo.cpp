// SPDX-License-Identifier: MIT
// The built demo program on a Wayland compositor without a seat (weston's
// headless backend, started by tests/wayland/weston_run.sh), beside the same
// program on an X server (xvfb-run within it): the start-up picture must be
// the X one, pixel for pixel. The QML example likewise.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct DemoRun {
    int exitCode = -1;
    QString errors;
    QImage picture;
};

// A program's --screenshot on `platform`, with what it wrote to standard error.
DemoRun Screenshot(const QString& binary, const QString& platform, const QTemporaryDir& dir,
                   const QProcessEnvironment& extra) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert("QT_QPA_PLATFORM", platform);
    program.setProcessEnvironment(env);
    const QString file = dir.filePath(QFileInfo(binary).fileName() + "-" + platform + ".png");
    program.start(binary, {"--screenshot", file});
    DemoRun run;
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitCode();
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    run.picture.load(file);
    return run;
}

// The same program's pictures on X11 and on Wayland, pixel for pixel.
void ExpectSamePictures(const QString& binary, const QProcessEnvironment& extra = {}) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) << "run under weston_run.sh";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    DemoRun x11 = Screenshot(binary, "xcb", dir, extra);
    DemoRun wayland = Screenshot(binary, "wayland", dir, extra);
    ASSERT_EQ(x11.exitCode, 0) << x11.errors.toStdString();
    ASSERT_EQ(wayland.exitCode, 0) << wayland.errors.toStdString();
    // Above all no word that the window was not activated: the form ran its activation.
    EXPECT_EQ(wayland.errors.toStdString(), "");
    ASSERT_FALSE(x11.picture.isNull());
    ASSERT_FALSE(wayland.picture.isNull());

    // A Wayland window's picture carries an alpha channel; every pixel of it is opaque.
    ASSERT_EQ(wayland.picture.size(), x11.picture.size());
    QImage a = x11.picture.convertToFormat(QImage::Format_ARGB32);
    QImage b = wayland.picture.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (differing++ == 0) first = QPoint(x, y);
            }
    EXPECT_EQ(differing, 0) << "first at (" << first.x() << ", " << first.y() << "): X11 "
                            << std::hex << a.pixel(first) << ", Wayland " << b.pixel(first);
}

TEST(WaylandDemo, StartUpPictureIsTheX11One) {
    ExpectSamePictures(QStringLiteral(VELMO_DEMO_BINARY));
}

#ifdef VELMO_QML_PANEL_BINARY
// The QML example, drawn by Qt Quick's software renderer: OpenGL drivers
// for the two platforms may blend an edge of Qt's own controls a step apart.
TEST(WaylandDemo, QmlPanelPictureIsTheX11One) {
    QProcessEnvironment software;
    software.insert("QT_QUICK_BACKEND", "software");
    ExpectSamePictures(QStringLiteral(VELMO_QML_PANEL_BINARY), software);
}
#endif

}  // namespace
