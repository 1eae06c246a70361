#include <gtest/gtest.h>

#include "classes.h"
#include "graphics.h"

using namespace cl;

namespace {

int gAlive = 0;

class TCounted : public TComponent {
public:
    explicit TCounted(TComponent* owner) : TComponent(owner) { ++gAlive; }
    ~TCounted() override { --gAlive; }
};

TEST(Components, OwnerDestroysWhatItOwnsAndChildrenLeaveTheirOwner) {
    gAlive = 0;
    {
        TCounted root(nullptr);
        auto* a = new TCounted(&root);
        new TCounted(a);
        new TCounted(&root);
        EXPECT_EQ(gAlive, 4);
        EXPECT_EQ(root.ComponentCount(), 2);
        delete a;  // takes its own child along and leaves root's list
        EXPECT_EQ(gAlive, 2);
        EXPECT_EQ(root.ComponentCount(), 1);
    }
    EXPECT_EQ(gAlive, 0);
}

TEST(Components, NamesAreIdentifiersUniqueAmongTheOwnersComponents) {
    TComponent root(nullptr);
    auto* a = new TComponent(&root);
    auto* b = new TComponent(&root);
    a->SetName("Velmo1");
    EXPECT_EQ(root.FindComponent("velmo1"), a);
    EXPECT_THROW(b->SetName("VELMO1"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("");
    EXPECT_EQ(b->Name(), "");
}

TEST(Components, AnOwnershipCycleIsRefusedAndChangesNothing) {
    gAlive = 0;
    {
        TCounted root(nullptr);
        auto* a = new TCounted(&root);
        auto* b = new TCounted(a);
        auto* c = new TCounted(b);
        struct Case {
            TComponent* owner;
            TComponent* owned;
        } cases[] = {{a, a}, {b, a}, {c, a}, {c, b}, {c, &root}};
        for (const Case& k : cases) {
            TComponent* before = k.owned->Owner();
            EXPECT_THROW(k.owner->InsertComponent(k.owned), EComponentError);
            EXPECT_EQ(k.owned->Owner(), before);
        }
        EXPECT_EQ(root.ComponentCount(), 1);
        EXPECT_EQ(a->ComponentCount(), 1);
        EXPECT_EQ(c->ComponentCount(), 0);
        EXPECT_EQ(gAlive, 4);
    }
    EXPECT_EQ(gAlive, 0);  // the tree still tears down without recursing
}

TEST(Components, LoadingStateEndsWithLoaded) {
    TComponent c(nullptr);
    EXPECT_FALSE(c.IsLoading());
    c.BeginLoading();
    EXPECT_TRUE(c.IsLoading());
    c.Loaded();
    EXPECT_FALSE(c.IsLoading());
}

TEST(Objects, ClassNamesAndInheritance) {
    TFont font;
    EXPECT_EQ(font.ClassName(), "TFont");
    EXPECT_TRUE(font.Is<TPersistent>());
    EXPECT_TRUE(font.Is<TObject>());
    EXPECT_FALSE(font.Is<TComponent>());
    EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
}

TEST(Objects, MessagesFillPlaceholdersInOrder) {
    EXPECT_EQ(FormatMessage("Cannot assign a %s to a %s", {"nil", "TVelmo"}),
              "Cannot assign a nil to a TVelmo");
    EXPECT_EQ(FormatMessage("%s and %s", {"one"}), "one and %s");
}

TEST(Texts, CutsCountCodePoints) {
    EXPECT_EQ(Utf8Left("\u00DC\u00C4\u00A7", 2), "\u00DC\u00C4");
    EXPECT_EQ(Utf8Left("abc", 5), "abc");
    EXPECT_EQ(Utf8Length("\u00DC\u00C4x"), 3u);
}

}  // namespace
