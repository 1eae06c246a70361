// SPDX-License-Identifier: MIT
// The layout reader: one method per rule of the layout grammar.

#include <velmo/colors.h>
#include <velmo/controls.h>
#include <velmo/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "lexer.h"

namespace velmo {

namespace {

// The position found is itself the value: ReadEnum returns it as the ordinal and ReadSet uses it
// as a bit number. The first match wins; -1 means no match.
int IndexOf(const std::vector<std::string_view>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], name)) return static_cast<int>(i);
    return -1;
}

// An event assignment held back until BindEvents. The target may be a part reached through a
// dotted path rather than the component itself, and the token is kept whole so that a failure can
// be reported where the handler was named.
struct PendingEvent {
    const TPropInfo* prop;
    TObject* target;
    Token handler;
};

// Reads one layout by recursive descent and serves for a single Read. Along the way it records
// what it created, took over and assigned, since Cleanup can undo a failed read only from those
// lists.
class Reader {
public:
    Reader(std::string_view text, TComponent* owner) : lex_(text), owner_(owner) {}

    // With an existing root the stored class must be the root's own, and the text fills that
    // object; without one the class's factory makes the root. Either way the root's body is read
    // the same.
    TComponent* Read(TComponent* existingRoot) {
        try {
            Token head = Expect(Tok::Ident, "'object' expected");
            if (!SameText(head.text, "object") && !SameText(head.text, "inherited"))
                lex_.Fail(head, "'object' expected");
            Token name = ObjectName();
            ExpectSymbol(":");
            Token cls = Expect(Tok::Ident, "Class name expected");
            if (existingRoot != nullptr) {
                if (!SameText(existingRoot->ClassName(), cls.text))
                    lex_.Fail(cls,
                              "Class " + cls.text + " does not match " + existingRoot->ClassName());
                root_ = existingRoot;
            } else {
                const TClassInfo* info = FindClass(cls.text);
                if (info == nullptr || info->Factory() == nullptr)
                    lex_.Fail(cls, "Class " + cls.text + " not found");
                root_ = info->Factory()(owner_);
                createdRoot_ = true;
            }
            if (!name.text.empty()) SetRootName(name);
            // Taken before the first child is read. Children made by this read are owned by the
            // root too, so only this list tells them from components that were there before.
            for (int i = 0; i < root_->ComponentCount(); ++i)
                before_.push_back(root_->Components(i));
            root_->BeginLoading();
            loaded_.push_back(root_);
            ReadBody(*root_);
            // Text left over after the root's 'end' fails the read before a component is told that
            // loading is over.
            if (lex_.Peek().kind != Tok::End) lex_.Fail(lex_.Peek(), "End of layout expected");
            // Runs only when the whole text has been read: the root first, then the children in
            // the order of the text.
            for (TComponent* c : loaded_) c->Loaded();
            return root_;
        } catch (...) {
            Cleanup();
            throw;
        }
    }

private:
    // Looks before it takes, so a mismatch is reported at the offending token.
    Token Expect(Tok kind, const std::string& message) {
        if (lex_.Peek().kind != kind) lex_.Fail(lex_.Peek(), message);
        return lex_.Next();
    }
    void ExpectSymbol(const char* s) {
        const Token& t = lex_.Peek();
        if (t.kind != Tok::Symbol || t.text != s) lex_.Fail(t, std::string("'") + s + "' expected");
        lex_.Next();
    }
    bool PeekIdent(const char* word) const {
        return lex_.Peek().kind == Tok::Ident && SameText(lex_.Peek().text, word);
    }

    // The name of `object Name: TClass`; empty for a component stored
    // without one, as `object : TClass`.
    Token ObjectName() {
        const Token& t = lex_.Peek();
        if (t.kind == Tok::Symbol && t.text == ":") {
            // The colon is not consumed, because the caller expects it next. The copy keeps the
            // colon's place for error messages and carries an empty text, which callers test for.
            Token unnamed = t;
            unnamed.kind = Tok::Ident;
            unnamed.text.clear();
            return unnamed;
        }
        return Expect(Tok::Ident, "Component name expected");
    }

    // A program may create a form class more than once: when another
    // component of the root's owner has the stored name, the root takes the
    // first free one of Name_1, Name_2, ...
    void SetRootName(Token name) {
        TComponent* owner = root_->Owner();
        auto taken = [&](const std::string& candidate) {
            TComponent* other = owner != nullptr ? owner->FindComponent(candidate) : nullptr;
            // The root may already bear the stored name, which is no clash with itself.
            return other != nullptr && other != root_;
        };
        const std::string stored = name.text;
        // The number is added to the stored name each time, not to the last attempt. With Form1
        // and Form1_1 both taken, the loop tries Form1, then Form1_1, and stops at Form1_2. A root
        // without an owner keeps the stored name.
        for (int n = 1; taken(name.text); ++n) name.text = stored + "_" + std::to_string(n);
        SetComponentName(*root_, name);
    }

    // Turns a name refused by SetName into a layout error at the name's token.
    void SetComponentName(TComponent& c, const Token& name) {
        try {
            c.SetName(name.text);
        } catch (const Exception& e) {
            lex_.Fail(name, e.Message());
        }
    }

    // Properties, then events, then child objects, up to the closing 'end'.
    void ReadBody(TComponent& node) {
        // Events of this object alone. They are bound at its first child or at its 'end', so its
        // own properties are set before the handlers from the text are attached.
        std::vector<PendingEvent> events;
        bool childrenStarted = false;
        for (;;) {
            const Token& t = lex_.Peek();
            if (t.kind == Tok::End) lex_.Fail(t, "'end' expected");
            if (t.kind != Tok::Ident) lex_.Fail(t, "Property name or 'end' expected");
            if (SameText(t.text, "end")) {
                lex_.Next();
                // With children present the events were bound when the first of them began.
                if (!childrenStarted) BindEvents(events);
                return;
            }
            if (SameText(t.text, "object") || SameText(t.text, "inherited")) {
                if (!childrenStarted) {
                    BindEvents(events);
                    childrenStarted = true;
                }
                ReadChild(node);
                continue;
            }
            // After the first child only further children or 'end' may follow; a property here is
            // an error.
            if (childrenStarted) lex_.Fail(t, "'end' expected");
            ReadProperty(node, events);
        }
    }

    // Handlers are looked up in the root's class, however deep the target lies, and bound to the
    // root as the object they are called on.
    void BindEvents(std::vector<PendingEvent>& events) {
        for (const PendingEvent& e : events) {
            const TMethodInfo* m = root_->ClassType().FindMethod(e.handler.text);
            if (m == nullptr) lex_.Fail(e.handler, "Handler " + e.handler.text + " not found");
            if (!e.prop->bind(*e.target, root_, *m))
                lex_.Fail(e.handler, "Handler " + e.handler.text + " does not fit " + e.prop->name);
        }
        events.clear();
    }

    void ReadChild(TComponent& parentNode) {
        Token head = lex_.Next();  // object
        // Bounds the recursion between ReadChild and ReadBody. The root counts as 1, so with a
        // limit of 3 a root, its child and a grandchild pass, and an object inside the grandchild
        // is refused.
        if (depth_ >= kMaxLayoutNesting)
            lex_.Fail(head,
                      "Objects nested more than " + std::to_string(kMaxLayoutNesting) + " deep");
        Token name = ObjectName();
        ExpectSymbol(":");
        Token cls = Expect(Tok::Ident, "Class name expected");
        const TClassInfo* info = FindClass(cls.text);
        if (info == nullptr || info->Factory() == nullptr)
            lex_.Fail(cls, "Class " + cls.text + " not found");
        // A name without a matching field is allowed; the component is then reachable only as one
        // the root owns. Where there is a field, the class must be the field's or derived from it,
        // since the field will point to the child.
        const TFieldInfo* field =
            name.text.empty() ? nullptr : root_->ClassType().FindField(name.text);
        if (field != nullptr && !info->InheritsFrom(*field->fieldClass))
            lex_.Fail(cls, "Class " + cls.text + " does not match field " + field->name +
                               " of type " + field->fieldClass->Name());
        bool isControl = info->InheritsFrom(TControl::StaticClass());
        const std::string label = name.text.empty() ? "of class " + cls.text : name.text;
        if (isControl && !parentNode.Is<TWinControl>())
            lex_.Fail(cls, "Control " + label + " needs a windowed parent, not " +
                               parentNode.ClassName());
        if (!isControl && &parentNode != root_)
            lex_.Fail(cls, "Component " + label + " must be a child of the root");

        TComponent* child = TakeExisting(name, *info, cls);
        if (child != nullptr) {
            // Not noted in assigned_: the component outlives a failed read, so Cleanup may leave
            // the field pointing to it.
            if (field != nullptr) field->assign(*root_, child);
        } else {
            try {
                child = info->Factory()(root_);
            } catch (const Exception& e) {
                lex_.Fail(cls, e.Message());
            }
            // Recorded before it is named, so that a child whose name is refused is still deleted
            // by Cleanup.
            created_.push_back(child);
            if (!name.text.empty()) SetComponentName(*child, name);
            if (field != nullptr) {
                field->assign(*root_, child);
                assigned_.push_back(field);
            }
        }
        // Comes before the parent and the properties are set, so that those changes already find
        // the child loading. TWidgetBridge::InvalidateRect, for one, then sets a single flag
        // instead of collecting areas.
        child->BeginLoading();
        loaded_.push_back(child);
        if (isControl)
            static_cast<TControl*>(child)->SetParent(static_cast<TWinControl*>(&parentNode));
        ++depth_;
        ReadBody(*child);
        --depth_;
    }

    // The component of the stored name that the root owned before this read,
    // if any: a form class whose constructor reads its own layout has made
    // its controls already, and the text read now gives them its values.
    // Each is taken once; a second object of the name is a duplicate.
    TComponent* TakeExisting(const Token& name, const TClassInfo& info, const Token& cls) {
        if (name.text.empty()) return nullptr;
        TComponent* c = root_->FindComponent(name.text);
        // FindComponent also finds children made earlier in this read. They are not in the list,
        // so null is returned and ReadChild goes on to create and name a new one.
        auto it = std::find(before_.begin(), before_.end(), c);
        if (c == nullptr || it == before_.end()) return nullptr;
        if (!c->InheritsFrom(info))
            lex_.Fail(cls, "Class " + cls.text + " does not match component " + c->Name() +
                               " of class " + c->ClassName());
        before_.erase(it);
        taken_.push_back(c);
        return c;
    }

    // Follows a dotted path to the object that holds the last property. For `A.B = 5`, A is looked
    // up in the node and must be of kind Class; its object becomes the target, and B is looked up
    // there. An event is only queued, while other values are set at once.
    void ReadProperty(TComponent& node, std::vector<PendingEvent>& events) {
        Token first = lex_.Next();
        TObject* target = &node;
        const TPropInfo* prop = target->ClassType().FindProperty(first.text);
        Token last = first;
        while (lex_.Peek().kind == Tok::Symbol && lex_.Peek().text == ".") {
            if (prop == nullptr) lex_.Fail(last, "Property " + last.text + " not found");
            if (prop->kind != TPropKind::Class)
                lex_.Fail(last, "Property " + last.text + " has no parts");
            lex_.Next();
            last = Expect(Tok::Ident, "Property name expected");
            target = prop->object(*target);
            prop = target->ClassType().FindProperty(last.text);
        }
        if (prop == nullptr) lex_.Fail(last, "Property " + last.text + " not found");
        ExpectSymbol("=");
        // A copy, since ReadValue consumes the token and an error from the setter is still to be
        // reported at it.
        Token value = lex_.Peek();
        if (prop->kind == TPropKind::Event) {
            Token handler = Expect(Tok::Ident, "Handler name expected");
            events.push_back({prop, target, handler});
            return;
        }
        TPropValue v = ReadValue(*prop);
        if (!prop->set) lex_.Fail(value, "Property " + prop->name + " cannot be written");
        try {
            prop->set(*target, v);
        } catch (const Exception& e) {
            lex_.Fail(value, e.Message());
        }
    }

    // Being noreturn, it lets the value readers end with a call to it instead of a return.
    [[noreturn]] void BadValue(const Token& t, const TPropInfo& p) {
        lex_.Fail(t, "Invalid value for property " + p.name);
    }

    // Takes the value's first token and hands it to the reader for the property's kind; only sets,
    // binary-free words aside, and -INF read on from there. The kind also decides which member of
    // the result is filled: ordinal, number, text or bytes.
    TPropValue ReadValue(const TPropInfo& p) {
        TPropValue v;
        Token t = lex_.Next();
        switch (p.kind) {
            case TPropKind::Integer:
                v.ordinal = ReadInteger(t, p);
                break;
            case TPropKind::Boolean:
                v.ordinal = ReadBoolean(t, p);
                break;
            case TPropKind::Enum:
                v.ordinal = ReadEnum(t, p);
                break;
            case TPropKind::Set:
                v.ordinal = ReadSet(t, p);
                break;
            case TPropKind::Color:
                v.ordinal = ReadColor(t, p);
                break;
            case TPropKind::Float:
                v.number = ReadFloat(t, p);
                break;
            case TPropKind::String:
                if (t.kind != Tok::String) BadValue(t, p);
                v.text = t.text;
                break;
            case TPropKind::Binary:
                v.bytes = ReadBinary(t, p);
                break;
            case TPropKind::Class:
                lex_.Fail(t, "Property " + p.name + " takes its values through its parts");
            // Does not occur here: ReadProperty returns for events before it asks for a value.
            case TPropKind::Event:
                break;
        }
        return v;
    }

    std::int64_t ReadInteger(const Token& t, const TPropInfo& p) {
        std::optional<std::int64_t> n;
        // Stays empty for a token of another kind or when ParseInteger yields nothing for the
        // property's width; both are refused below.
        if (t.kind == Tok::Integer) n = ParseInteger(t.text, p.bits);
        if (!n) BadValue(t, p);
        return *n;
    }

    std::int64_t ReadBoolean(const Token& t, const TPropInfo& p) {
        if (t.kind == Tok::Ident && SameText(t.text, "True")) return 1;
        if (t.kind == Tok::Ident && SameText(t.text, "False")) return 0;
        BadValue(t, p);
    }

    std::int64_t ReadEnum(const Token& t, const TPropInfo& p) {
        int i = t.kind == Tok::Ident && p.names != nullptr ? IndexOf(*p.names, t.text) : -1;
        if (i < 0) lex_.Fail(t, "Invalid property value " + t.text + " for " + p.name);
        return i;
    }

    // [ member, member, ... ]
    std::int64_t ReadSet(const Token& t, const TPropInfo& p) {
        if (t.kind != Tok::Symbol || t.text != "[") BadValue(t, p);
        std::int64_t bits = 0;
        // An empty set, `[]`, gives 0. After a comma a member must follow, so `[a, ]` fails.
        if (!(lex_.Peek().kind == Tok::Symbol && lex_.Peek().text == "]")) {
            for (;;) {
                Token m = lex_.Next();
                int i = m.kind == Tok::Ident && p.names != nullptr ? IndexOf(*p.names, m.text) : -1;
                if (i < 0) lex_.Fail(m, "Invalid set member for property " + p.name);
                // The member's position is its bit: the second and fourth names give 2 | 8 = 10.
                // Naming a member twice changes nothing.
                bits |= std::int64_t(1) << i;
                if (!(lex_.Peek().kind == Tok::Symbol && lex_.Peek().text == ",")) break;
                lex_.Next();
            }
        }
        ExpectSymbol("]");
        return bits;
    }

    // A colour's name or a number of the property's width.
    std::int64_t ReadColor(const Token& t, const TPropInfo& p) {
        std::optional<std::int64_t> c;
        if (t.kind == Tok::Ident) c = StringToColor(t.text);
        if (t.kind == Tok::Integer) c = ParseInteger(t.text, p.bits);
        if (!c) BadValue(t, p);
        return *c;
    }

    // A decimal number, INF or -INF.
    double ReadFloat(const Token& t, const TPropInfo& p) {
        // Whole numbers are accepted too, so `3` gives 3.0.
        if (t.kind == Tok::Integer || t.kind == Tok::Float) {
            std::string_view s = t.text;
            // std::from_chars does not accept a leading plus sign.
            if (!s.empty() && s[0] == '+') s.remove_prefix(1);
            if (!s.empty() && s.find('$') != std::string_view::npos) BadValue(t, p);
            double number = 0.0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
            // The whole token must be used up, and a number out of double's range is an error
            // rather than infinity.
            if (ec != std::errc() || end != s.data() + s.size()) BadValue(t, p);
            return number;
        }
        if (t.kind == Tok::Ident && SameText(t.text, "INF")) return HUGE_VAL;
        // The lexer gives -INF as two tokens; the second is taken only once it is known to be INF.
        if (t.kind == Tok::Symbol && t.text == "-" && PeekIdent("INF")) {
            lex_.Next();
            return -HUGE_VAL;
        }
        BadValue(t, p);
    }

    // { hex digits }, already checked by the lexer.
    std::vector<std::uint8_t> ReadBinary(const Token& t, const TPropInfo& p) {
        if (t.kind != Tok::Binary) BadValue(t, p);
        std::vector<std::uint8_t> bytes;
        // Two digits make a byte: `0AFF` gives 10, then 255. Writing the test as i + 1 < size
        // keeps it right for empty text, where size - 1 would wrap around.
        for (std::size_t i = 0; i + 1 < t.text.size(); i += 2) {
            unsigned byte = 0;
            std::from_chars(t.text.data() + i, t.text.data() + i + 2, byte, 16);
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        return bytes;
    }

    // Undoes a failed read in order: fields are cleared while the root still exists, then the
    // created children go, then a root made here. Values already set on an existing root and its
    // taken components stay as they are.
    void Cleanup() {
        // The list is empty unless a root exists, so a failure before that does not dereference
        // null.
        for (const TFieldInfo* f : assigned_) f->assign(*root_, nullptr);
        // A parent is created before its children, so going backwards deletes each child before
        // its parent.
        for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
        created_.clear();
        if (createdRoot_) {
            delete root_;
        } else if (root_ != nullptr) {
            // Ends the loading state of what stays.
            for (TComponent* c : taken_) c->Loaded();
            root_->Loaded();
        }
        root_ = nullptr;
    }

    Lexer lex_;
    TComponent* owner_;
    TComponent* root_ = nullptr;
    // Decides whether a failed read deletes the root or leaves it to the caller.
    bool createdRoot_ = false;
    int depth_ = 1;  // of the object being read; the root is 1
    // Children made by this read, in order of creation; the root is not among them.
    std::vector<TComponent*> created_;
    std::vector<TComponent*> before_;  // owned by the root before the read, not yet taken
    std::vector<TComponent*> taken_;   // of those, the ones the text gave values
    // The root, then its children, whether created or taken, as their loading began.
    std::vector<TComponent*> loaded_;
    // Fields set to created children, to be nulled before those are deleted.
    std::vector<const TFieldInfo*> assigned_;
};

}  // namespace

// Fills a component that already exists. The result is dropped, being the root passed in.
void ReadLayout(std::string_view text, TComponent& root) {
    Reader reader(text, root.Owner());
    reader.Read(&root);
}

// Makes a new component owned by `owner` and returns it. On failure it has been deleted again, and
// the exception reaches the caller.
TComponent* ReadComponent(std::string_view text, TComponent* owner) {
    Reader reader(text, owner);
    return reader.Read(nullptr);
}

}  // namespace velmo
