// SPDX-License-Identifier: MIT
#include <velmo/classes.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "frontlist.h"

namespace velmo {

namespace {

// The hash of a name ignoring ASCII case: FNV-1a, then mixed so that the
// low bits, which pick a slot of the name index, depend on every character.
std::size_t NameHash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

bool IsIdentifier(std::string_view s) {
    if (s.empty()) return false;
    auto alpha = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!alpha(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

// --- TObject / TPersistent -------------------------------------------------

const TClassInfo& TObject::StaticClass() {
    static const TClassInfo info("TObject", nullptr, nullptr);
    return info;
}

const TClassInfo& TPersistent::StaticClass() {
    static const TClassInfo info("TPersistent", &TObject::StaticClass(), nullptr);
    return info;
}

void TPersistent::Assign(const TPersistent* source) {
    if (source != nullptr) {
        source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const {
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const {
    std::string from = source != nullptr ? source->ClassName() : "nil";
    throw EConvertError(FormatMessage("Cannot assign a %s to a %s", {from, ClassName()}));
}

// --- TComponent ------------------------------------------------------------

// Open addressing with linear probing: one block however many names, and
// each slot keeps its name's hash, so that growing reads no component and a
// lookup reads only those whose hash matches. A block per name would cost a
// form of thousands of controls as many allocations to make and to free.
struct TComponent::TNameIndex {
    struct Slot {
        TComponent* component = nullptr;
        std::size_t hash = 0;
    };
    std::vector<Slot> slots;  // empty, or a power of two long and at most 3/4 full
    std::size_t count = 0;

    std::size_t Next(std::size_t i) const { return (i + 1) & (slots.size() - 1); }
    std::size_t Home(std::size_t hash) const { return hash & (slots.size() - 1); }

    void Insert(TComponent* component, std::size_t hash) {
        if ((count + 1) * 4 > slots.size() * 3) Grow();
        Place(Slot{component, hash});
        ++count;
    }

    void Erase(const TComponent* component, std::size_t hash) {
        if (slots.empty()) return;
        std::size_t hole = Home(hash);
        for (; slots[hole].component != component; hole = Next(hole))
            if (slots[hole].component == nullptr) return;
        // The rest of the run moves up into the hole unless that would put a
        // slot before its home, where a lookup would not find it.
        for (std::size_t j = Next(hole); slots[j].component != nullptr; j = Next(j)) {
            const std::size_t home = Home(slots[j].hash);
            const bool stays = hole <= j ? hole < home && home <= j : hole < home || home <= j;
            if (!stays) {
                slots[hole] = slots[j];
                hole = j;
            }
        }
        slots[hole] = Slot{};
        --count;
    }

    // The component named `name`, null for none; `several` when more than one is.
    TComponent* Find(std::string_view name, std::size_t hash, bool& several) const {
        several = false;
        if (slots.empty()) return nullptr;
        TComponent* found = nullptr;
        for (std::size_t i = Home(hash); slots[i].component != nullptr; i = Next(i)) {
            const Slot& s = slots[i];
            if (s.hash != hash || !SameText(s.component->name_, name)) continue;
            if (found != nullptr) {
                several = true;
                break;
            }
            found = s.component;
        }
        return found;
    }

private:
    void Place(const Slot& slot) {
        std::size_t i = Home(slot.hash);
        while (slots[i].component != nullptr) i = Next(i);
        slots[i] = slot;
    }

    void Grow() {
        std::vector<Slot> old(slots.empty() ? 8 : slots.size() * 2);
        old.swap(slots);
        for (const Slot& s : old)
            if (s.component != nullptr) Place(s);
    }
};

const TClassInfo& TComponent::StaticClass() {
    static const TClassInfo info(
        "TComponent", &TPersistent::StaticClass(), nullptr,
        {props::WithDefault(props::Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 32), 0)});
    return info;
}

TComponent::TComponent(TComponent* owner) {
    if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    state_ |= csDestroying;
    // Newest first, as each destructor removes itself from this list.
    while (ComponentCount() > 0) {
        TComponent* c = components_.back();
        delete c;
    }
    if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* component) {
    // An ownership cycle would make each owner's destructor delete the other
    // without end.
    for (const TComponent* o = this; o != nullptr; o = o->owner_)
        if (o == component)
            throw EComponentError(FormatMessage(
                "Component %s cannot own itself or an owner of its own",
                {component->name_.empty() ? component->ClassName() : component->name_}));
    if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    IndexName(component);
    component->owner_ = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    const std::size_t at = frontlist::Find(components_, gone_, component);
    if (at == frontlist::npos) return;
    Notification(component, opRemove);
    // An owner on its way out searches its list instead: the index is not kept up.
    if (!IsDestroying()) UnindexName(component);
    frontlist::Erase(components_, gone_, at, !IsDestroying());
    component->owner_ = nullptr;
}

void TComponent::IndexName(TComponent* component) {
    if (component->name_.empty() || IsDestroying()) return;
    if (!names_) names_ = std::make_unique<TNameIndex>();
    names_->Insert(component, NameHash(component->name_));
}

void TComponent::UnindexName(TComponent* component) {
    if (component->name_.empty() || IsDestroying() || !names_) return;
    names_->Erase(component, NameHash(component->name_));
}

void TComponent::Notification(TComponent*, TOperation) {}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    if (!IsDestroying()) {
        if (!names_) return nullptr;
        bool several = false;
        TComponent* found = names_->Find(name, NameHash(name), several);
        if (!several) return found;
    }
    // Components moved here from another owner may share a name: the first in order wins.
    for (std::size_t i = gone_; i < components_.size(); ++i)
        if (SameText(components_[i]->name_, name)) return components_[i];
    return nullptr;
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    if (!name.empty() && !IsIdentifier(name))
        throw EComponentError(FormatMessage("Component name \"%s\" is not valid", {name}));
    if (owner_ != nullptr && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other != nullptr && other != this)
            throw EComponentError(FormatMessage("A component named %s already exists", {name}));
    }
    if (owner_ != nullptr) owner_->UnindexName(this);
    name_ = name;
    if (owner_ != nullptr) owner_->IndexName(this);
}

void TComponent::Loaded() {
    state_ &= static_cast<std::uint8_t>(~(csLoading | csReading));
}

}  // namespace velmo
