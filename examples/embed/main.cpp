// SPDX-License-Identifier: MIT
// A TVelmo readout and a TColSel selector in an ordinary Qt window: the
// selector's choice colours the readout's value box.
//
//   velmo-embed                    opens the window
//   velmo-embed --screenshot FILE  saves the window as a PNG image and quits

#include <velmo/colsel.h>
#include <velmo/hostcontrol.h>
#include <velmo/velmo.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption screenshot("screenshot", "Save the window as PNG to <file> and quit.",
                                        "file");
    args.addOption(screenshot);
    args.process(app);

    QWidget window;
    window.setWindowTitle("Velmo components in a Qt window");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("The colour of the value box:"));

    // The host is the components' windowed parent; the layout places its widget.
    velmo::THostControl host(nullptr);
    layout->addWidget(host.Widget());

    // Both components are owned by the host and go with it. The selector
    // takes its owner as parent; the readout is given it.
    auto* readout = new velmo::TVelmo(&host);
    readout->SetParent(&host);
    readout->SetBounds(8, 8, 200, 28);
    readout->SetLeftText("U:");
    readout->SetRightText("V");
    readout->SetValue(230.0);

    auto* selector = new velmo::TColSel(&host);
    selector->SetBounds(8, 44, 200, 25);
    // Built in code, the selector fills its list here, as a layout reader would.
    selector->Loaded();
    selector->SetSelColor(velmo::clYellow);
    readout->SetColorLabBakG(selector->SelColor());
    selector->OnChange = [readout, selector](velmo::TObject*) {
        readout->SetColorLabBakG(selector->SelColor());
    };

    window.show();
    if (args.isSet(screenshot)) {
        QApplication::processEvents();
        return window.grab().save(args.value(screenshot), "PNG") ? 0 : 1;
    }
    return QApplication::exec();
}
