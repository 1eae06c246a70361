// SPDX-License-Identifier: MIT
// A program of a library user: it links only the components, reads a layout
// that names every class the libraries register, and checks what it got.
#include <velmo/forms.h>
#include <velmo/layout.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Radio stands inside Group, not directly in the form, so the check also covers looking up a
// nested component from the root.
const char* const kLayout = R"(object F: TForm
  Width = 400
  Height = 300
  object Readout: TVelmo
    Value = 1.5
  end
  object Selector: TColSel
    Top = 40
  end
  object Bar: TScrollBar
    Top = 80
  end
  object Group: TGroupBox
    Top = 110
    object Radio: TRadioButton
    end
  end
  object Frame: TBevel
  end
  object Exit: TBitBtn
    Top = 200
  end
  object Host: THostControl
    Left = 200
  end
end
)";

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        // The root lives until the end of the try block, so it is deleted before the application
        // object. An exception from reading the layout ends in the handler below, with exit code
        // 1.
        std::unique_ptr<velmo::TComponent> root(velmo::ReadComponent(kLayout, nullptr));
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"F", "TForm"},        {"Readout", "TVelmo"},  {"Selector", "TColSel"},
            {"Bar", "TScrollBar"}, {"Group", "TGroupBox"}, {"Radio", "TRadioButton"},
            {"Frame", "TBevel"},   {"Exit", "TBitBtn"},    {"Host", "THostControl"},
        };
        int failures = 0;
        for (const auto& [name, cls] : expected) {
            // The form is the root itself, so it is taken directly and not searched for by name.
            const velmo::TComponent* c = name == "F" ? root.get() : root->FindComponent(name);
            // A component that was not found reads as "nothing", which equals no expected class,
            // so it counts as a failure and null is not dereferenced.
            const std::string got = c != nullptr ? c->ClassName() : "nothing";
            if (got != cls) {
                std::fprintf(stderr, "%s: expected %s, read %s\n", name.c_str(), cls.c_str(),
                             got.c_str());
                // Counted rather than returned at once, so one run prints every mismatch.
                ++failures;
            }
        }
        if (failures != 0) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::puts("every class found by name");
    return 0;
}
