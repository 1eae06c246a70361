// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/buttons.h>
#include <velmo/colsel.h>
#include <velmo/extctrls.h>
#include <velmo/hostcontrol.h>
#include <velmo/reader.h>
#include <velmo/stdctrls.h>
#include <velmo/velmo.h>
#include <velmo/writer.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "fixtures.h"

using namespace velmo;

namespace {

// Feeds layout text to ReadLayout and ReadComponent and checks the components, values and events
// that result, or the line, column and text of the EParserError. Rows of malformed text each start
// from a root of their own, so nothing carries over, and ExpectParserError does the comparing.
// Order and name lookup are observed through TProbe and TProbeRoot, which record into the vector
// gLog points at, so a test has to set gLog before a probe is made. TSelfBuilt covers a root that
// already owns components when the read starts.
struct MalformedCase {
    const char* name;
    const char* text;
    int line;
    int column;
    const char* message;  // part of the error text
};

const MalformedCase kMalformed[] = {
    {"unknown class", "object H: THostControl\n  object A: TNoSuchThing\n  end\nend\n", 2, 13,
     "Class TNoSuchThing not found"},
    {"unknown property", "object H: THostControl\n  object A: TVelmo\n    Colour = 1\n  end\nend\n",
     3, 5, "Property Colour not found"},
    {"unknown identifier",
     "object H: THostControl\n  object A: TVelmo\n    FrameStyle = fsWavy\n  end\nend\n", 3, 18,
     "fsWavy"},
    {"integer out of range",
     "object H: THostControl\n  object A: TVelmo\n    LeftSpace = 70000\n  end\nend\n", 3, 17,
     "Invalid value for property LeftSpace"},
    {"hex wider than the property",
     "object H: THostControl\n  object A: TVelmo\n    LeftSpace = $100000000\n  end\nend\n", 3, 17,
     "Invalid value for property LeftSpace"},
    {"text where a number belongs",
     "object H: THostControl\n  object A: TVelmo\n    Value = 'x'\n  end\nend\n", 3, 13,
     "Invalid value for property Value"},
    {"unknown handler",
     "object H: THostControl\n  object A: TVelmo\n    OnClick = Nowhere\n  end\nend\n", 3, 15,
     "Handler Nowhere not found"},
    {"missing end", "object H: THostControl\n  object A: TVelmo\n    Left = 1\nend\n", 5, 1,
     "'end' expected"},
    {"unterminated string",
     "object H: THostControl\n  object A: TVelmo\n    LeftText = 'abc\n  end\nend\n", 3, 16,
     "Unterminated string"},
    {"property after a child",
     "object H: THostControl\n  object A: TVelmo\n  end\n  Width = 3\nend\n", 4, 3,
     "'end' expected"},
    {"wrong root class", "object H: TVelmo\nend\n", 1, 11, "does not match"},
    {"nested value on a plain property", "object H: THostControl\n  Width.Height = 3\nend\n", 2, 3,
     "has no parts"},
    {"duplicate name",
     "object H: THostControl\n  object A: TVelmo\n  end\n  object A: TVelmo\n  end\nend\n", 4, 10,
     "already exists"},
    {"trailing text", "object H: THostControl\nend\nend\n", 3, 1, "End of layout expected"},
    {"surrogate character code",
     "object H: THostControl\n  object A: TVelmo\n    LeftText = 'a'#55296\n  end\nend\n", 3, 19,
     "Invalid character code"},
    {"last surrogate character code",
     "object H: THostControl\n  object A: TVelmo\n    LeftText = #57343'a'\n  end\nend\n", 3, 16,
     "Invalid character code"},
    {"character code beyond Unicode",
     "object H: THostControl\n  object A: TVelmo\n    LeftText = #1114112\n  end\nend\n", 3, 16,
     "Invalid character code"},
    {"help context on a graphic control",
     "object H: THostControl\n  object A: TVelmo\n    HelpContext = 0\n  end\nend\n", 3, 5,
     "Property HelpContext not found"},
};

// Runs `read`, which must fail with a parser error at `line` and `column`
// whose text holds `message`.
void ExpectParserError(const std::function<void()>& read, int line, int column,
                       const std::string& message = {}) {
    try {
        read();
        ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
        EXPECT_EQ(e.Line(), line) << e.what();
        EXPECT_EQ(e.Column(), column) << e.what();
        // An empty `message`, the default, is found in any text, so a caller that leaves it out
        // checks the position only.
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
}

TEST(Layout, MalformedLayoutsFailWithLineAndColumnAndLeaveNothingBehind) {
    cltest::FixedSystemColors colors;
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.name);
        THostControl root(nullptr);
        ExpectParserError([&] { ReadLayout(c.text, root); }, c.line, c.column, c.message);
        EXPECT_EQ(root.ComponentCount(), 0);
        EXPECT_EQ(root.ControlCount(), 0);
        EXPECT_FALSE(root.IsLoading());
    }
}

// Integer and colour properties read numbers by one rule: decimal within the
// property's range, or $hexadecimal of at most the property's width, taken
// as its bit pattern. A sign may lead either.
struct NumberCase {
    const char* text;
    // An optional holds the number the property must read back, or nothing where the text must be
    // refused. 64 bits hold the results of all three properties without loss.
    std::optional<std::int64_t> tag;     // 32-bit integer
    std::optional<std::int64_t> height;  // 16-bit integer
    std::optional<std::int64_t> color;   // 32-bit colour
};

constexpr std::nullopt_t kRefused = std::nullopt;

// Hexadecimal is limited by its digits, leading zeros included: $0000FFFF has eight, too many for
// 16 bits, and $000000001 has nine, too many for 32. Without a minus the digits are a bit pattern,
// so $FFFF is -1 in 16 bits. After a minus they are a magnitude: -$80000000 is INT32_MIN, but
// -$FFFFFFFF is out of range. Decimal is not a bit pattern, so 4294967295 is refused where
// $FFFFFFFF gives -1. 18446744073709551617 is 2^64 + 1, which would pass as 1 if it wrapped in 64
// bits.
const NumberCase kNumbers[] = {
    {"5", 5, 5, 5},
    {"+5", 5, 5, 5},
    {"-5", -5, -5, -5},
    {"0", 0, 0, 0},
    {"-0", 0, 0, 0},
    {"+$10", 16, 16, 16},
    {"-$10", -16, -16, -16},
    {"$7FFF", 0x7FFF, 0x7FFF, 0x7FFF},
    {"$8000", 0x8000, -0x8000, 0x8000},
    {"$FFFF", 0xFFFF, -1, 0xFFFF},
    {"$00ff", 0xFF, 0xFF, 0xFF},
    {"$0000FFFF", 0xFFFF, kRefused, 0xFFFF},
    {"$FFFFFFFF", -1, kRefused, -1},
    {"+$FFFFFFFF", -1, kRefused, -1},
    {"$80000000", INT32_MIN, kRefused, INT32_MIN},
    {"-$80000000", INT32_MIN, kRefused, INT32_MIN},
    {"-$FFFFFFFF", kRefused, kRefused, kRefused},
    {"$100000000", kRefused, kRefused, kRefused},
    {"$000000001", kRefused, kRefused, kRefused},
    {"32767", 32767, 32767, 32767},
    {"32768", 32768, kRefused, 32768},
    {"-32768", -32768, -32768, -32768},
    {"-32769", -32769, kRefused, -32769},
    {"65535", 65535, kRefused, 65535},
    {"2147483647", INT32_MAX, kRefused, INT32_MAX},
    {"2147483648", kRefused, kRefused, kRefused},
    {"4294967295", kRefused, kRefused, kRefused},
    {"-2147483648", INT32_MIN, kRefused, INT32_MIN},
    {"-2147483649", kRefused, kRefused, kRefused},
    {"18446744073709551617", kRefused, kRefused, kRefused},
};

TEST(Layout, IntegerAndColourPropertiesReadNumbersByOneRule) {
    cltest::FixedSystemColors colors;
    struct Kind {
        const char* property;
        // A pointer to member that picks the column of NumberCase this property is checked
        // against.
        std::optional<std::int64_t> NumberCase::*expected;
        std::int64_t (*read)(const TVelmo&);
    };
    const Kind kinds[] = {
        {"Tag", &NumberCase::tag, [](const TVelmo& v) -> std::int64_t { return v.Tag(); }},
        {"Font.Height", &NumberCase::height,
         [](const TVelmo& v) -> std::int64_t { return v.Font().Height(); }},
        {"ColorLabBakG", &NumberCase::color,
         [](const TVelmo& v) -> std::int64_t { return v.ColorLabBakG(); }},
    };
    for (const NumberCase& c : kNumbers) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.property) + " = " + c.text);
            const std::string text =
                std::string("object H: THostControl\n  object A: TVelmo\n    ") + k.property +
                " = " + c.text + "\n  end\nend\n";
            THostControl root(nullptr);
            // `.` binds tighter than `.*`, so this is c.*(k.expected): the cell of row c in the
            // column for k.
            const std::optional<std::int64_t>& expected = c.*k.expected;
            try {
                ReadLayout(text, root);
                auto* v = static_cast<TVelmo*>(root.FindComponent("A"));
                ASSERT_NE(v, nullptr);
                // A number read where the row says refused is an error too, and is reported with
                // the value that came out.
                if (expected)
                    EXPECT_EQ(k.read(*v), *expected);
                else
                    ADD_FAILURE() << "read as " << k.read(*v);
            } catch (const EParserError& e) {
                EXPECT_FALSE(expected) << e.what();
                EXPECT_EQ(e.Line(), 3);
                // Four spaces, the property and ` = ` come before the value, so its column is the
                // property's length plus 8: 11 for Tag, 19 for Font.Height.
                EXPECT_EQ(e.Column(), static_cast<int>(std::strlen(k.property)) + 8);
                // For a dotted property the message names the last part alone, so Font.Height is
                // reported as Height.
                EXPECT_NE(std::string(e.what()).find(
                              std::string("Invalid value for property ") +
                              (std::strchr(k.property, '.') ? "Height" : k.property)),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

// Every windowed control takes a stored HelpContext and writes it back only
// when it is set, as Tag is.
TEST(Layout, WindowedControlsKeepTheirHelpContext) {
    cltest::FixedSystemColors colors;
    // Named through their class information, which also links each class in.
    for (const TClassInfo* cls :
         {&THostControl::StaticClass(), &TColSel::StaticClass(), &TScrollBar::StaticClass(),
          &TRadioButton::StaticClass(), &TGroupBox::StaticClass(), &TBitBtn::StaticClass()}) {
        // 0 is the unset value and must not be written. 7 and -1 must be, so the writer has to
        // test for nonzero and not for greater than zero.
        for (int context : {0, 7, -1}) {
            SCOPED_TRACE(std::string(cls->Name()) + " " + std::to_string(context));
            THostControl root(nullptr);
            ReadLayout("object H: THostControl\n  object A: " + std::string(cls->Name()) +
                           "\n    HelpContext = " + std::to_string(context) + "\n  end\nend\n",
                       root);
            auto* a = static_cast<TWinControl*>(root.FindComponent("A"));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->HelpContext(), context);
            const std::string written = WriteLayout(root);
            // Both sides are bools: the text is found exactly when the context is not 0. The
            // search covers the root's part of the layout too, but no context was set there.
            EXPECT_EQ(written.find("HelpContext = " + std::to_string(context)) != std::string::npos,
                      context != 0)
                << written;
        }
    }
}

// Nesting is limited so that a hostile text cannot exhaust the stack.
TEST(Layout, NestingDeeperThanTheLimitFailsAtTheObjectThatGoesTooDeep) {
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "object H" + std::to_string(i) + ": THostControl\n";
        for (int i = 0; i < levels; ++i) text += "end\n";
        return text;
    };
    THostControl owner(nullptr);
    // 64 levels, the outermost included, are still read. Deleting the result also takes it off the
    // owner, which the count at the end depends on.
    delete ReadComponent(nested(64), &owner);
    ExpectParserError([&] { ReadComponent(nested(65), &owner); }, 65, 1);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Layout, ReadComponentFreesTheRootItCreatedOnError) {
    THostControl owner(nullptr);
    // H and A both exist when the value x is refused, and since the call throws, the caller gets
    // no pointer to delete. H was created with this owner, so a root that was not freed would
    // still be counted below.
    EXPECT_THROW(
        ReadComponent("object H: THostControl\n  object A: TVelmo\n    Left = x\n", &owner),
        EParserError);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

// A component that records the order of the reader's calls.
std::vector<std::string>* gLog = nullptr;

class TProbe : public TGraphicControl {
    VELMO_DECLARE_CLASS()
public:
    // gLog is dereferenced here and in SetLevel and Loaded, so it has to point at a vector before
    // a probe is made, whether by a test or by the reader.
    explicit TProbe(TComponent* owner) : TGraphicControl(owner) { gLog->push_back("create"); }
    int Level() const { return level_; }
    // Records whether OnClick was already assigned when the value arrived. That makes the order of
    // values and events visible: a reader that bound events first would log `level 1 bound`.
    void SetLevel(int v) {
        level_ = v;
        gLog->push_back("level " + std::to_string(v) + (OnClick ? " bound" : " unbound"));
    }
    void Loaded() override {
        TGraphicControl::Loaded();
        gLog->push_back("loaded " + Name());
    }

private:
    int level_ = 0;
};

// The info is a local static, built on the first call, and it reaches the base class through its
// StaticClass, so it does not depend on the order in which globals are initialised. The base link
// lets a probe accept Left besides its own Level.
const TClassInfo& TProbe::StaticClass() {
    static const TClassInfo info(
        "TProbe", &TGraphicControl::StaticClass(), &Construct<TProbe>,
        {props::Integer("Level", &TProbe::Level, &TProbe::SetLevel, 32), TControl::PropOnClick()});
    return info;
}
VELMO_REGISTER_CLASS(TProbe)

class TProbeRoot : public THostControl {
    VELMO_DECLARE_CLASS()
public:
    using THostControl::THostControl;
    void Clicked(TObject*) { gLog->push_back("clicked"); }
    TProbe* First = nullptr;
};

// No construct function is given, because the tests make the root themselves and hand it to
// ReadLayout. The strings are what layouts refer to, so renaming the method or the field in a
// layout means changing them here too.
const TClassInfo& TProbeRoot::StaticClass() {
    static const TClassInfo info("TProbeRoot", &THostControl::StaticClass(), nullptr, {},
                                 {PublishedMethod("Clicked", &TProbeRoot::Clicked)},
                                 {PublishedField("First", &TProbeRoot::First)});
    return info;
}

// In the text OnClick stands before Level, yet the setter must run unbound: an object's values are
// set before its events, whatever their order in the layout. Both `loaded` entries come after the
// last value, so Loaded runs when the other components already exist.
TEST(Layout, ValuesBeforeEventsAndLoadedAfterTheWholeTree) {
    std::vector<std::string> log;
    gLog = &log;
    TProbeRoot root(nullptr);
    ReadLayout(R"(object R: TProbeRoot
  object First: TProbe
    OnClick = Clicked
    Level = 1
  end
  object Second: TProbe
    Level = 2
  end
end
)",
               root);
    const std::vector<std::string> expected = {
        "create", "level 1 unbound", "create", "level 2 unbound", "loaded First", "loaded Second"};
    EXPECT_EQ(log, expected);
    ASSERT_NE(root.First, nullptr);
    EXPECT_EQ(root.First->Name(), "First");
    root.First->Click();
    EXPECT_EQ(log.back(), "clicked");
    // Written back, the event keeps its handler name.
    EXPECT_NE(WriteLayout(root).find("OnClick = Clicked"), std::string::npos);
    gLog = nullptr;
}

// Stored layouts spell names as their authors did: properties (parts of
// one too), events, handlers, the root's fields and its components are
// found ignoring ASCII case.
TEST(Layout, NamesAreFoundIgnoringAsciiCase) {
    struct Spelling {
        const char* name;
        const char* font;  // Font.Height of the root
        const char* height;
        const char* first;    // the component the root owns before the read, and its field
        const char* level;    // a property of its own class
        const char* left;     // a property of a base class
        const char* onClick;  // an event
        const char* clicked;  // the root's method
        const char* second;   // a component the read makes
    };
    const Spelling spellings[] = {
        {"as declared", "Font", "Height", "First", "Level", "Left", "OnClick", "Clicked", "Second"},
        {"lower", "font", "height", "first", "level", "left", "onclick", "clicked", "second"},
        {"upper", "FONT", "HEIGHT", "FIRST", "LEVEL", "LEFT", "ONCLICK", "CLICKED", "SECOND"},
        {"mixed", "fONT", "hEiGhT", "fIRST", "LeVeL", "lEFT", "oNcLiCk", "cLICKED", "sEcOnD"},
    };
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> log;
        gLog = &log;
        TProbeRoot root(nullptr);
        // Made before the read under its declared name. The layout's spelling must find this
        // object and not create another.
        auto* first = new TProbe(&root);
        first->SetName("First");
        first->SetParent(&root);
        std::ostringstream text;
        text << "object R: TProbeRoot\n  " << s.font << "." << s.height << " = -20\n"
             << "  object " << s.first << ": TProbe\n    " << s.level << " = 3\n    " << s.left
             << " = 7\n    " << s.onClick << " = " << s.clicked << "\n  end\n"
             << "  object " << s.second << ": TProbe\n  end\nend\n";
        const std::string layout = text.str();
        ASSERT_NO_THROW(ReadLayout(layout, root)) << layout;

        EXPECT_EQ(root.Font().Height(), -20);
        EXPECT_EQ(root.First, first) << "the owned component, stored into its field";
        // The existing component keeps its own spelling; the name in the layout only serves to
        // find it.
        EXPECT_EQ(first->Name(), "First");
        EXPECT_EQ(first->Level(), 3);
        EXPECT_EQ(first->Left(), 7);
        log.clear();
        first->Click();
        EXPECT_EQ(log, std::vector<std::string>{"clicked"});
        // First and the one the read made. A spelling of First that failed to match would have
        // added a third.
        ASSERT_EQ(root.ComponentCount(), 2);
        EXPECT_EQ(root.FindComponent("second"), root.Components(1));
        EXPECT_EQ(root.FindComponent("SECOND"), root.Components(1));
        gLog = nullptr;
    }
}

TEST(Layout, FieldOfAnotherClassIsRefused) {
    std::vector<std::string> log;
    gLog = &log;
    TProbeRoot root(nullptr);
    // First is published as a pointer to TProbe, and a TVelmo is not one. Storing it would leave a
    // pointer of the wrong type, so the read fails and the field stays null.
    EXPECT_THROW(ReadLayout("object R: TProbeRoot\n  object First: TVelmo\n  end\nend\n", root),
                 EParserError);
    EXPECT_EQ(root.First, nullptr);
    gLog = nullptr;
}

// LF, CRLF and a lone CR each end one line; a byte order mark in front of
// the text is skipped and takes no column.
TEST(Layout, LineEndsOfEveryKindAndAByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string start;
        std::string eol;
    } rows[] = {
        {"LF", "", "\n"},          {"CRLF", "", "\r\n"},          {"CR", "", "\r"},
        {"BOM and LF", bom, "\n"}, {"BOM and CRLF", bom, "\r\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto join = [&](std::initializer_list<const char*> lines) {
            std::string text = r.start;
            for (const char* line : lines) text += line + r.eol;
            return text;
        };
        THostControl root(nullptr);
        ReadLayout(join({"object H: THostControl", "  // a comment", "  object A: TVelmo",
                         "    LeftText = 'x' +", "      'y'", "  end", "end"}),
                   root);
        auto* v = static_cast<TVelmo*>(root.FindComponent("A"));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->LeftText(), "xy");

        const struct {
            std::string text;
            int line;
            int column;
        } errors[] = {
            {join({"object H: THostControl", "  // a comment", "  Tag = 1", "  Width = x", "end"}),
             4, 11},
            {join({"object H: TVelmo", "end"}), 1, 11},
        };
        for (const auto& e : errors) {
            THostControl other(nullptr);
            ExpectParserError([&] { ReadLayout(e.text, other); }, e.line, e.column);
        }
    }
}

// Character codes next to the surrogates are characters; a caption of stray
// bytes is cut to 50 of them like any other text.
TEST(Layout, TextsKeepTheirCharactersAndTheCap) {
    THostControl root(nullptr);
    // 55295 is $D7FF and 57344 is $E000, the neighbours of the surrogates that kMalformed expects
    // to be refused. The byte $80 alone is not valid UTF-8, and it is kept as it is, neither
    // replaced nor dropped.
    ReadLayout(
        "object H: THostControl\n  object A: TVelmo\n    LeftText = #55295#57344\n    RightText = "
        "'" +
            std::string(200, '\x80') + "'\n  end\nend\n",
        root);
    auto* v = static_cast<TVelmo*>(root.FindComponent("A"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->LeftText(), "\uD7FF\uE000");
    EXPECT_EQ(v->RightText(), std::string(50, '\x80'));
}

// A root class that builds its controls from its own layout in its
// constructor, as a form class does.
class TSelfBuilt : public THostControl {
    VELMO_DECLARE_CLASS()
public:
    // The read runs inside the constructor, so when ReadComponent creates this class one read
    // takes place within another. A already exists with Left = 1 when the outer layout reaches its
    // own objects.
    explicit TSelfBuilt(TComponent* owner) : THostControl(owner) {
        ReadLayout("object Built: TSelfBuilt\n  object A: TVelmo\n    Left = 1\n  end\nend\n",
                   *this);
    }
};

const TClassInfo& TSelfBuilt::StaticClass() {
    static const TClassInfo info("TSelfBuilt", &THostControl::StaticClass(),
                                 &Construct<TSelfBuilt>);
    return info;
}
VELMO_REGISTER_CLASS(TSelfBuilt)

// A stored object named like a component the root made before the read
// gives that component its values; a second object of the name is still a
// duplicate.
TEST(Layout, ObjectsOfComponentsTheRootMadeItselfGiveThemTheirValues) {
    THostControl owner(nullptr);
    std::unique_ptr<TComponent> root(
        ReadComponent("object R: TSelfBuilt\n  object A: TVelmo\n    Left = 5\n  end\n  object B: "
                      "TVelmo\n  end\nend\n",
                      &owner));
    EXPECT_EQ(root->Name(), "R");
    // The constructor's A and the new B. A was matched by name and took the outer layout's Left
    // instead of being made twice.
    ASSERT_EQ(root->ComponentCount(), 2);
    auto* a = static_cast<TVelmo*>(root->FindComponent("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Left(), 5);
    // The outer read did not create A, but it did give it values, so A must have left the loading
    // state as well.
    EXPECT_FALSE(a->IsLoading());
    // Frees the first root now, so the owner is empty when the rows below count its components.
    root.reset();

    // The first row is refused at the class name, since the existing A is a TVelmo. In the second
    // the first A is taken as the root's own, and only the repeated name fails.
    const struct {
        const char* text;
        int line;
        int column;
        const char* message;
    } errors[] = {
        {"object R: TSelfBuilt\n  object A: TScrollBar\n  end\nend\n", 2, 13,
         "does not match component A"},
        {"object R: TSelfBuilt\n  object A: TVelmo\n  end\n  object A: TVelmo\n  end\nend\n", 4, 10,
         "already exists"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.text);
        // `delete` matters only if the read succeeds against expectation; the root is then freed
        // and the missing error reported.
        ExpectParserError([&] { delete ReadComponent(e.text, &owner); }, e.line, e.column,
                          e.message);
        EXPECT_EQ(owner.ComponentCount(), 0);
        // Into an existing root, what it made stays and leaves the loading state.
        TSelfBuilt existing(nullptr);
        EXPECT_THROW(ReadLayout(e.text, existing), EParserError);
        ASSERT_EQ(existing.ComponentCount(), 1);
        EXPECT_FALSE(existing.Components(0)->IsLoading());
    }
}

}  // namespace
