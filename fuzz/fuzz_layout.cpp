// SPDX-License-Identifier: MIT
// The layout reader on arbitrary text, into a new root and into an existing
// one. A text that is not a layout must end in the reader's error (EReadError,
// mostly EParserError with line and column) with nothing it built left
// behind; a text that is one must write out and read back. Anything else
// aborts, which libFuzzer reports as a finding; LeakSanitizer checks every
// input for leaks.

#include <sys/stat.h>
#include <unistd.h>
#include <velmo/buttons.h>
#include <velmo/colsel.h>
#include <velmo/controls.h>
#include <velmo/extctrls.h>
#include <velmo/forms.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>
#include <velmo/register.h>
#include <velmo/stdctrls.h>
#include <velmo/velmo.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace {

using namespace velmo;

// The demo form's class name, handlers and some of its typed fields, so that
// the demo's layout reads here without the program itself (whose form loads
// its own layout in its constructor). The handlers do nothing.
class TFrmVelmoStandIn : public TForm {
    VELMO_DECLARE_CLASS()
public:
    using TForm::TForm;
    void Handler(TObject*) {}
    TVelmo* Velmo1 = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TColSel* ColSel1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RBFixP = nullptr;
    TBitBtn* BButExit = nullptr;
    TBevel* Bevel1 = nullptr;
};

std::vector<TMethodInfo> StandInMethods() {
    std::vector<TMethodInfo> methods;
    for (const char* name :
         {"ScrollBar1Change", "ColSel1Change",   "RBRaisedClick",    "RBLoweredClick",
          "RbEmbossedClick",  "RBEngravedClick", "ColSel2Change",    "ColSel3Change",
          "ColSel4Change",    "FormActivate",    "RBSimpleClick",    "RBNoneClick",
          "BButExitClick",    "RBFixPClick",     "RBFloatClick",     "RBIntClick",
          "RBZeroIntClick",   "RBExpClick",      "RBHexClick",       "RBCenterClick",
          "RBLeftClick",      "RBRightClick",    "ScrollBar2Change", "SBLeftSpaceChange",
          "SBWidthChange",    "SBPrecisChange"})
        methods.push_back(PublishedMethod(name, &TFrmVelmoStandIn::Handler));
    return methods;
}

const TClassInfo& TFrmVelmoStandIn::StaticClass() {
    using F = TFrmVelmoStandIn;
    static const TClassInfo info(
        "TFrmVelmo", &TForm::StaticClass(), &Construct<F>, {}, StandInMethods(),
        {PublishedField("Velmo1", &F::Velmo1), PublishedField("ScrollBar1", &F::ScrollBar1),
         PublishedField("ColSel1", &F::ColSel1), PublishedField("GroupBox1", &F::GroupBox1),
         PublishedField("RBFixP", &F::RBFixP), PublishedField("BButExit", &F::BButExit),
         PublishedField("Bevel1", &F::Bevel1)});
    return info;
}

[[noreturn]] void Finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_layout: %s: %s\n", what, detail.c_str());
    std::abort();
}

TComponent* gOwner = nullptr;
qsizetype gWidgets = 0;

void CheckNothingLeft(const char* after) {
    if (gOwner->ComponentCount() != 0) Finding(after, "components left with the owner");
    if (QApplication::allWidgets().size() != gWidgets) Finding(after, "widgets left behind");
}

// The path of a form reading its own layout: into an existing root, which
// keeps nothing of a failed read and leaves the loading state.
void ReadIntoExistingRoot(std::string_view text) {
    THostControl host(nullptr);
    try {
        ReadLayout(text, host);
    } catch (const EReadError&) {
        if (host.ComponentCount() != 0 || host.ControlCount() != 0)
            Finding("ReadLayout", "children left");
        if (host.IsLoading()) Finding("ReadLayout", "root still loading");
    } catch (const std::exception& e) {
        Finding("not the reader's error", e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string dir = "/tmp/velmo-runtime-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    new QApplication(*argc, *argv);  // lives for the whole run
    RegisterComponents();
    RegisterClass(TFrmVelmoStandIn::StaticClass());
    gOwner = new TComponent(nullptr);
    gWidgets = QApplication::allWidgets().size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadIntoExistingRoot(text);
    CheckNothingLeft("after reading into an existing root");

    TComponent* root = nullptr;
    try {
        root = ReadComponent(text, gOwner);
    } catch (const EReadError&) {
        CheckNothingLeft("after a failed read");
        return 0;
    } catch (const std::exception& e) {
        Finding("not the reader's error", e.what());
    } catch (...) {
        Finding("not the reader's error", "not even a std::exception");
    }

    // What was read writes out as a layout that reads again.
    std::string written = WriteLayout(*root);
    delete root;
    CheckNothingLeft("after a successful read");
    try {
        delete ReadComponent(written, gOwner);
    } catch (const std::exception& e) {
        Finding("written layout does not read back", std::string(e.what()) + "\n" + written);
    }
    CheckNothingLeft("after reading the written layout");
    return 0;
}
