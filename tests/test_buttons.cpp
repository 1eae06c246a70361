// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/buttons.h>
#include <velmo/hostcontrol.h>
#include <velmo/layout.h>

#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The layout reader can only create and wire classes it can look up by name, so this root carries
// class information: the round-trip test names it in its text and binds the button's OnClick to
// the published Clicked, whose calls are counted.
class TButtonRoot : public velmo::THostControl {
    VELMO_DECLARE_CLASS()
public:
    explicit TButtonRoot(velmo::TComponent* owner) : THostControl(owner) {}
    void Clicked(velmo::TObject*) { ++clicks; }
    int clicks = 0;
};

const velmo::TClassInfo& TButtonRoot::StaticClass() {
    // Built once, at the first call, with the base's information fetched first. The string
    // "Clicked" is what the line "OnClick = Clicked" in a layout is matched against, so the two
    // must stay the same.
    static const velmo::TClassInfo info("TButtonRoot", &velmo::THostControl::StaticClass(),
                                        &velmo::Construct<TButtonRoot>, {},
                                        {velmo::PublishedMethod("Clicked", &TButtonRoot::Clicked)});
    return info;
}

}  // namespace

VELMO_REGISTER_CLASS(TButtonRoot)

namespace {

std::vector<std::uint8_t> GlyphFile() {
    // The path is taken from this source file as compiled, so the data directory must still lie
    // beside it when the test runs. If the file cannot be opened the result is an empty vector,
    // not an error.
    auto path = std::filesystem::path(__FILE__).parent_path() / "data" / "exit_glyph.bmp";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The lowest byte comes first: 72 01 00 00 gives 0x72 + 0x01 * 256 = 370. The top byte is made
    // unsigned before its shift, as 0x80 or more shifted by 24 does not fit an int. The caller
    // must see to it that at + 3 is inside the vector.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// The bytes as the layout writes a binary value of a control's property.
std::string HexBlock(const std::vector<std::uint8_t>& bytes) {
    // Each line holds 32 bytes, so the 370 bytes of the glyph file take eleven full lines and one
    // of 18. The closing brace follows the last byte directly; the round trip compares this text
    // character for character.
    std::string out = "{";
    // Two hex digits and the terminating zero.
    char buf[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0) out += "\n      ";
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        out += buf;
    }
    return out + "}";
}

class BitBtnTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<velmo::THostControl>(nullptr);
        host_->SetBounds(0, 0, 200, 100);
        // The host is passed as owner and again as parent; button_ is a plain pointer that nothing
        // here deletes, so it must not be used once host_ is gone.
        button_ = new velmo::TBitBtn(host_.get());
        button_->SetParent(host_.get());
        button_->SetBounds(16, 16, 89, 33);
        button_->SetCaption("Exit");
        button_->OnClick = velmo::TNotifyEvent([this](velmo::TObject* sender) {
            EXPECT_EQ(sender, button_);
            ++clicks_;
        });
    }

    QImage Render() {
        // The conversion gives all renderings one pixel format without alpha, so pixels of two of
        // them can be compared as numbers.
        return button_->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<velmo::THostControl> host_;
    velmo::TBitBtn* button_ = nullptr;
    int clicks_ = 0;
};

TEST_F(BitBtnTest, ClickFiresOnceForMouseSpaceAndReturn) {
    host_->Widget()->show();
    host_->Widget()->activateWindow();
    // Key input needs the focus, and a window that is not active has none to give. Without this
    // wait the key rows could count no clicks for a reason that has nothing to do with the button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_->Widget()));
    button_->SetFocus();
    QWidget* w = button_->Widget();
    struct Row {
        const char* input;
        std::function<void()> send;
    };
    const Row rows[] = {
        {"mouse", [w] { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }},
        {"Space", [w] { QTest::keyClick(w, Qt::Key_Space); }},
        {"Return", [w] { QTest::keyClick(w, Qt::Key_Return); }},
        {"Enter", [w] { QTest::keyClick(w, Qt::Key_Enter); }},
        {"right mouse", [w] { QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center()); }},
        {"Ctrl+Return", [w] { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); }},
        {"letter", [w] { QTest::keyClick(w, Qt::Key_E); }},
    };
    // One entry for each row above, in the same order: the left button, Space, Return and Enter
    // click once, while the right button, Ctrl+Return and a letter do nothing.
    const int expected[] = {1, 1, 1, 1, 0, 0, 0};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].input);
        clicks_ = 0;
        rows[i].send();
        EXPECT_EQ(clicks_, expected[i]);
    }
}

TEST(ExitGlyph, IsA21By21SixteenColourBitmapOnSilver) {
    const std::vector<std::uint8_t> file = GlyphFile();
    // 54 bytes of headers, 16 palette entries of 4 bytes and 21 rows of 12 bytes: 54 + 64 + 252 =
    // 370. A row of 21 pixels at 4 bits needs 11 bytes and is padded to a multiple of four.
    ASSERT_EQ(file.size(), 370u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), 370u);
    EXPECT_EQ(U32(file, 18), 21u);  // width
    EXPECT_EQ(U32(file, 22), 21u);  // height, bottom-up
    EXPECT_EQ(file[28], 4);         // bits per pixel
    EXPECT_EQ(U32(file, 30), 0u);   // uncompressed
    // The file stores a palette entry as blue, green, red and a zero, so reading it with the
    // lowest byte first gives 0x00RRGGBB, the order used here.
    const std::uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(U32(file, 54 + 4 * i), vga[i]) << "palette entry " << i;

    velmo::TBitmap glyph;
    ASSERT_TRUE(glyph.LoadFromBytes(file));
    const QImage& image = glyph.Image();
    EXPECT_EQ(image.pixel(0, 20) & RGB_MASK, 0xC0C0C0u) << "lower-left pixel";
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & RGB_MASK);
    EXPECT_EQ(colours, (std::set<QRgb>{0xC0C0C0, 0x008080, 0x000080, 0x00FFFF, 0x000000}))
        << "silver, dark cyan, navy, cyan and black";
}

TEST_F(BitBtnTest, GlyphSitsLeftOfTheCaptionWithItsLowerLeftColourTransparent) {
    velmo::TBitmap glyph;
    ASSERT_TRUE(glyph.LoadFromBytes(GlyphFile()));
    const QImage source = glyph.Image();
    velmo::TBitmap blank;  // the same size, nothing but the transparent colour
    blank.SetSize(21, 21);
    blank.Canvas().Brush().SetColor(velmo::clSilver);
    blank.Canvas().FillRect(velmo::Rect(0, 0, 21, 21));

    // A glyph of the same size that is transparent all over puts the caption where the real glyph
    // will put it, so the two renderings may differ only at the glyph's opaque pixels.
    button_->SetGlyph(blank);
    const QImage face = Render();
    button_->SetGlyph(glyph);
    const QImage shown = Render();

    const velmo::TRect g = button_->GlyphRect();
    const velmo::TRect c = button_->CaptionRect();
    EXPECT_EQ(g.Width(), 21);
    EXPECT_EQ(g.Height(), 21);
    EXPECT_EQ(g.Right + velmo::TBitBtn::kGlyphSpacing, c.Left);
    // The space left of the glyph is compared with the space right of the caption; an odd
    // remainder cannot be halved, hence the tolerance of one.
    EXPECT_LE(std::abs(g.Left - (button_->Width() - c.Right)), 1) << "centred as a unit";
    EXPECT_LE(std::abs(g.Top - (button_->Height() - g.Bottom)), 1);

    const QImage& alpha = button_->TransparentGlyph();
    int transparent = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const QRgb s = source.pixel(x, y) & RGB_MASK;
            // The glyph's offset is used directly as a position in the grabbed image, so a widget
            // pixel has to be one image pixel here.
            const QPoint at(g.Left + x, g.Top + y);
            if (s == 0xC0C0C0) {
                ++transparent;
                EXPECT_EQ(qAlpha(alpha.pixel(x, y)), 0);
                EXPECT_EQ(shown.pixel(at), face.pixel(at)) << "face shows at " << x << "," << y;
            } else {
                EXPECT_EQ(qAlpha(alpha.pixel(x, y)), 255);
                EXPECT_EQ(shown.pixel(at) & RGB_MASK, s) << "glyph pixel " << x << "," << y;
            }
        }
    }
    // Both branches of the loop must have been taken, or one half of the checks would have passed
    // without looking at a pixel.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 21 * 21);
}

TEST(BitBtnLayout, RoundTripKeepsTheGlyphFileAndBindsOnClick) {
    const std::string text =
        "object Root: TButtonRoot\n"
        "  Left = 0\n"
        "  Top = 0\n"
        "  Width = 200\n"
        "  Height = 100\n"
        "  Color = clBtnFace\n"
        "  object BButExit: TBitBtn\n"
        "    Left = 16\n"
        "    Top = 44\n"
        "    Width = 89\n"
        "    Height = 33\n"
        "    Caption = 'Exit'\n"
        "    TabOrder = 0\n"
        "    OnClick = Clicked\n"
        "    Glyph.Data = " +
        HexBlock(GlyphFile()) +
        "\n"
        "  end\n"
        "end\n";
    std::unique_ptr<TButtonRoot> root(
        static_cast<TButtonRoot*>(velmo::ReadComponent(text, nullptr)));
    auto* button = static_cast<velmo::TBitBtn*>(root->FindComponent("BButExit"));
    EXPECT_EQ(button->Glyph().Width(), 21);
    EXPECT_EQ(static_cast<QPushButton*>(button->Widget())->text(), "Exit");
    EXPECT_EQ(velmo::WriteLayout(*root), text);
    // Reading the layout binds the handler but must not call it; only the click that follows may.
    EXPECT_EQ(root->clicks, 0);
    static_cast<QPushButton*>(button->Widget())->click();
    EXPECT_EQ(root->clicks, 1);
}

TEST(BitBtnLayout, DrawnGlyphIsStoredAsABitmapFileAndBadDataIsAnError) {
    velmo::THostControl host(nullptr);
    host.SetName("Host");
    auto* button = new velmo::TBitBtn(&host);
    button->SetName("Button");
    button->SetParent(&host);
    velmo::TBitmap drawn;
    drawn.SetSize(3, 2);
    drawn.Canvas().Brush().SetColor(velmo::clRed);
    // Columns 1 and 2 of both rows turn red and column 0 keeps its first colour, so a picture
    // mirrored or shifted on the way would not compare equal.
    drawn.Canvas().FillRect(velmo::Rect(1, 0, 3, 2));
    button->SetGlyph(drawn);

    std::unique_ptr<velmo::TComponent> copy(
        velmo::ReadComponent(velmo::WriteLayout(host), nullptr));
    auto* read = static_cast<velmo::TBitBtn*>(copy->FindComponent("Button"));
    ASSERT_EQ(read->Glyph().Width(), 3);
    EXPECT_EQ(read->Glyph().Image(), drawn.Image());

    const std::string bad =
        "object Host: THostControl\n"
        "  object Button: TBitBtn\n"
        "    Glyph.Data = {424D00}\n"
        "  end\n"
        "end\n";
    try {
        velmo::ReadComponent(bad, nullptr);
        FAIL() << "no error";
    } catch (const velmo::EParserError& e) {
        // The bad value stands on the third line of the text: three bytes that start as a bitmap
        // file does and end long before its headers would.
        EXPECT_EQ(e.Line(), 3);
        EXPECT_NE(e.Message().find("Bitmap image is not valid"), std::string::npos) << e.Message();
    }
}

}  // namespace
