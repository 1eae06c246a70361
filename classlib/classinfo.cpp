// SPDX-License-Identifier: MIT
#include <velmo/classinfo.h>
#include <velmo/sysutils.h>

#include <algorithm>
#include <utility>

namespace velmo {

// Describes a class at run time and links it to its base through a pointer, so that a chain of
// these objects mirrors the inheritance. Lookups by name walk the chain from the class towards the
// root and stop at the first match, which lets a derived entry hide a base one. Properties gathers
// the same chain and reads it backwards, to list inherited entries first. The base is held by bare
// pointer, so it must outlive this object.
TClassInfo::TClassInfo(const char* name, const TClassInfo* parent, TComponentFactory factory,
                       TPropList props, std::vector<TMethodInfo> methods,
                       std::vector<TFieldInfo> fields)
    : name_(name),
      parent_(parent),
      factory_(factory),
      props_(std::move(props)),
      methods_(std::move(methods)),
      fields_(std::move(fields)) {}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    // Classes are told apart by address, not by name, and the walk starts at the class itself, so
    // a class counts as inheriting from itself.
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
        if (c == &other) return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_) chain.push_back(c);
    std::vector<const TPropInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const TPropInfo& p : (*it)->props_) {
            auto same = std::find_if(out.begin(), out.end(),
                                     [&](const TPropInfo* q) { return q->name == p.name; });
            // A redeclared property takes the place of the inherited one: a base with A, B and a
            // derived class with B, C give A, derived B, C. The pointers lead into the classes'
            // own lists.
            if (same != out.end())
                *same = &p;
            else
                out.push_back(&p);
        }
    }
    return out;
}

namespace {

// The entry named `name` (ASCII case ignored) in one of a class's lists,
// looked for in the class first and then in each base in turn.
template <class Info>
const Info* FindNamed(const TClassInfo* c, const std::vector<Info> TClassInfo::*list,
                      std::string_view name) {
    for (; c != nullptr; c = c->Parent())
        for (const Info& entry : c->*list)
            if (SameText(entry.name, name)) return &entry;
    return nullptr;
}

}  // namespace

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
    return FindNamed(this, &TClassInfo::props_, name);
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    return FindNamed(this, &TClassInfo::methods_, name);
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
    return FindNamed(this, &TClassInfo::fields_, name);
}

}  // namespace velmo
