// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <velmo/classes.h>
#include <velmo/fonts.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

using namespace velmo;

namespace {

// Exercises component ownership, name lookup, the loading state and class queries through small
// component trees built on the stack. A root goes out of scope at the end of its block and takes
// the components it still owns with it, so the tests create children with plain new and seldom
// delete them. Lookups are checked after every kind of change to a name or an owner, also against
// a linear search used as a reference. This counter holds the number of living TCounted objects;
// tests that use it set it to zero first, because it is shared.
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
        // The tree is root, a, a child of a, and a second child of root: four objects alive, but
        // root counts only the two it owns directly.
        auto* a = new TCounted(&root);
        new TCounted(a);
        new TCounted(&root);
        EXPECT_EQ(gAlive, 4);
        EXPECT_EQ(root.ComponentCount(), 2);
        delete a;  // takes its own child along and leaves root's list
        EXPECT_EQ(gAlive, 2);
        EXPECT_EQ(root.ComponentCount(), 1);
    }
    // Leaving the block destroyed root and the one child it had left.
    EXPECT_EQ(gAlive, 0);
}

TEST(Components, NamesAreIdentifiersUniqueAmongTheOwnersComponents) {
    TComponent root(nullptr);
    auto* a = new TComponent(&root);
    auto* b = new TComponent(&root);
    a->SetName("Velmo1");
    // Lookup ignores case, so a name that differs from a sibling's only in case is a duplicate as
    // well.
    EXPECT_EQ(root.FindComponent("velmo1"), a);
    EXPECT_THROW(b->SetName("VELMO1"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    // Clearing a name is accepted although the empty string is no identifier.
    b->SetName("");
    EXPECT_EQ(b->Name(), "");
}

// The owner finds a name however it came or went: set, changed, cleared,
// with the component moved in or out, and while the owner is destroyed.
TEST(Components, FindComponentFollowsNamesAndOwnersAsTheyChange) {
    TComponent root(nullptr);
    auto* a = new TComponent(&root);
    a->SetName("Alpha");
    a->SetName("Beta");
    EXPECT_EQ(root.FindComponent("alpha"), nullptr);
    EXPECT_EQ(root.FindComponent("BETA"), a);
    a->SetName("");
    EXPECT_EQ(root.FindComponent("Beta"), nullptr);
    a->SetName("Beta");

    TComponent other(nullptr);
    auto* b = new TComponent(&other);
    b->SetName("beta");
    // Moving does not throw on a duplicate name, unlike SetName, so an owner can hold two
    // components of one name.
    other.InsertComponent(a);  // moves a, whose name b already has
    EXPECT_EQ(root.FindComponent("Beta"), nullptr);
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_EQ(other.FindComponent("Beta"), b);  // the first in order
    // From here b has no owner and the test must not lose it; inserting it into root below gives
    // it one that destroys it.
    other.RemoveComponent(b);
    EXPECT_EQ(other.FindComponent("Beta"), a);
    // Deleting a must also drop its name from the owner, or the next lookup would return a
    // dangling pointer.
    delete a;
    EXPECT_EQ(other.FindComponent("Beta"), nullptr);
    EXPECT_NO_THROW(b->SetName("Beta"));
    root.InsertComponent(b);
    EXPECT_EQ(root.FindComponent("beta"), b);
    // The new component belongs to root before SetName throws, so nothing leaks.
    EXPECT_THROW((new TComponent(&root))->SetName("BETA"), EComponentError);
}

// Looks up its siblings while its owner destroys them, newest first.
class TSiblingWatcher : public TComponent {
public:
    explicit TSiblingWatcher(TComponent* owner) : TComponent(owner) {}
    // This body runs before the base class destructor, while the component still has its owner.
    // The results go to statics because the object is gone when the test reads them. They start at
    // the opposite of the expected values, so the test fails if the destructor never looks.
    ~TSiblingWatcher() override {
        if (Owner() == nullptr) return;
        older = Owner()->FindComponent("Older") != nullptr;
        newer = Owner()->FindComponent("Newer") != nullptr;
    }
    static inline bool older = false;
    static inline bool newer = true;
};

TEST(Components, NamesStayFoundWhileTheOwnerIsDestroyed) {
    {
        TComponent root(nullptr);
        (new TComponent(&root))->SetName("Older");
        (new TSiblingWatcher(&root))->SetName("Watcher");
        (new TComponent(&root))->SetName("Newer");
    }
    EXPECT_TRUE(TSiblingWatcher::older);
    EXPECT_FALSE(TSiblingWatcher::newer);
}

// Many names coming and going in a crowded index, of a few components and of
// many: after each step every name is found where a look at each component
// finds it, whatever its case.
TEST(Components, FindComponentAgreesWithALookAtEachComponentAfterManyChanges) {
    for (int count : {6, 12, 24, 100}) {
        SCOPED_TRACE(count);
        TComponent root(nullptr);
        TComponent elsewhere(nullptr);
        std::vector<std::string> pool;
        // Twice as many names as components, so a random name is about as likely to be free as
        // taken.
        for (int i = 0; i < 2 * count; ++i) pool.push_back("Name" + std::to_string(i));
        // The reference: walks the components in order and returns the first match, which is what
        // FindComponent must return too.
        auto holder = [&](const std::string& name) -> TComponent* {
            for (int i = 0; i < root.ComponentCount(); ++i)
                if (SameText(root.Components(i)->Name(), name)) return root.Components(i);
            return nullptr;
        };
        // Takes each name by value because it is upper-cased in place for the second lookup. A
        // failed ASSERT here leaves only this lambda, not the test.
        auto checkAll = [&](int step) {
            for (std::string name : pool) {
                ASSERT_EQ(root.FindComponent(name), holder(name)) << name << " at step " << step;
                // toupper is undefined for negative values other than EOF, hence the cast to
                // unsigned char.
                for (char& c : name)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                ASSERT_EQ(root.FindComponent(name), holder(name)) << name << " at step " << step;
            }
        };
        for (int i = 0; i < count; ++i) (new TComponent(&root))->SetName(pool[i]);
        checkAll(0);
        std::uint32_t seed = 12345;
        // A linear congruential generator with a fixed seed, so each run repeats the same steps.
        // The shift drops the low bits, which have short periods. The bound must not be zero; root
        // never empties, since each deletion below is followed by a new component.
        auto next = [&](std::size_t bound) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % bound;
        };
        for (int step = 1; step <= 1000; ++step) {
            TComponent* c = root.Components(static_cast<int>(next(root.ComponentCount())));
            const std::string& name = pool[next(pool.size())];
            switch (next(4)) {
                case 0:  // renamed, or refused when another has the name
                    // Setting a component's own name again is allowed, so only another holder
                    // makes it throw.
                    if (holder(name) != nullptr && holder(name) != c)
                        EXPECT_THROW(c->SetName(name), EComponentError);
                    else
                        c->SetName(name);
                    break;
                case 1:
                    c->SetName("");
                    break;
                case 2:  // leaves with its name and comes back
                    elsewhere.InsertComponent(c);
                    // When c is unnamed this looks up the empty string, which must find nothing
                    // even if root holds other unnamed components.
                    EXPECT_EQ(root.FindComponent(c->Name()), nullptr);
                    root.InsertComponent(c);
                    break;
                case 3:
                    // Deleted before the search: if c itself had the name, it is free again and
                    // the new component takes it. Otherwise the new one stays unnamed.
                    delete c;
                    if (holder(name) == nullptr)
                        (new TComponent(&root))->SetName(name);
                    else
                        new TComponent(&root);
                    break;
            }
            ASSERT_EQ(root.FindComponent(name), holder(name)) << name << " at step " << step;
            if (step % 25 == 0) checkAll(step);
        }
    }
}

TEST(Components, AnOwnershipCycleIsRefusedAndChangesNothing) {
    gAlive = 0;
    {
        TCounted root(nullptr);
        auto* a = new TCounted(&root);
        auto* b = new TCounted(a);
        auto* c = new TCounted(b);
        // The chain is root, a, b, c, each owning the next. In each pair the intended owner is the
        // component itself or lies below it, so accepting the pair would close a loop.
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
    // Fonts are persistent objects but not components.
    EXPECT_FALSE(font.Is<TComponent>());
    EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
}

}  // namespace
