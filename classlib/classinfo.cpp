// SPDX-License-Identifier: MIT
#include <velmo/classinfo.h>
#include <velmo/sysutils.h>

#include <algorithm>
#include <utility>

namespace velmo {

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
            if (same != out.end())
                *same = &p;
            else
                out.push_back(&p);
        }
    }
    return out;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
        for (const TPropInfo& p : c->props_)
            if (SameText(p.name, name)) return &p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
        for (const TMethodInfo& m : c->methods_)
            if (SameText(m.name, name)) return &m;
    return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->parent_)
        for (const TFieldInfo& f : c->fields_)
            if (SameText(f.name, name)) return &f;
    return nullptr;
}

}  // namespace velmo
