// SPDX-License-Identifier: MIT
// The layout writer: the tree of a root component as layout text.

#include <velmo/colors.h>
#include <velmo/controls.h>
#include <velmo/reader.h>
#include <velmo/writer.h>

#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmo {

namespace {

// Appends s as a layout string literal, opening and closing the quotes as the bytes require.
// Printable text sits inside quotes, while a byte below 32 goes outside them as # and its decimal
// code. The bytes a, line feed, b come out as 'a'#10'b'. An empty string still needs a token,
// hence the bare pair of quotes.
void WriteString(std::string& out, const std::string& s) {
    if (s.empty()) {
        out += "''";
        return;
    }
    bool quoted = false;
    for (char ch : s) {
        // Where char is signed, a byte of 0x80 or above would compare as negative and be taken for
        // a control byte. Read as unsigned it stays inside the quotes unchanged.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20) {
            if (quoted) out += '\'';
            quoted = false;
            out += '#';
            out += std::to_string(c);
        } else {
            if (!quoted) out += '\'';
            quoted = true;
            // A quote within quoted text is doubled, so it's becomes 'it''s'.
            if (ch == '\'') out += '\'';
            out += ch;
        }
    }
    if (quoted) out += '\'';
}

// Uses the shortest digits that convert back to the same double, so 0.1 is written as 0.1 and 2.0,
// for which to_chars gives just 2, becomes 2.0. NaN must be kept out by the caller, as
// WriteProperties does; here it would turn into nan.0.
void WriteFloat(std::string& out, double d) {
    // Infinity is handled first, because to_chars would spell it inf and the suffix test below
    // would add .0 to that.
    if (std::isinf(d)) {
        out += d > 0 ? "INF" : "-INF";
        return;
    }
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is ignored.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    (void)ec;
    std::string s(buf, end);
    // Keep it a float token so that it reads back as one.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    out += s;
}

// Holds the state of a single pass over one root: Write first groups the components by parent,
// then WriteNode walks down from the root, appending to out_ and marking what it reaches in
// written_. Nothing is reset afterwards, so a second Write on the same object would repeat
// children and text. The root is held by reference and must outlive the writer.
class Writer {
public:
    // The marks are sized once here, so the number of components must not grow before Write is
    // done; a new index would lie outside written_.
    explicit Writer(const TComponent& root)
        : root_(root), written_(static_cast<std::size_t>(root.ComponentCount()), false) {}

    // What the reader would not take back is refused here, so that no
    // layout is written that cannot be read.
    std::string Write() {
        // Each node's children in the root's order, found in one pass.
        for (int i = 0; i < root_.ComponentCount(); ++i) {
            const TComponent* child = root_.Components(i);
            children_[ParentNode(*child)].push_back(i);
        }
        WriteNode(root_, 0);
        for (int i = 0; i < root_.ComponentCount(); ++i) {
            // A component left unmarked sits under a node that the walk never came to. ParentNode
            // puts everything without a parent control under the root, so a stray must be a
            // control with a non-null parent, which the cast and the dereference below rely on.
            if (written_[static_cast<std::size_t>(i)]) continue;
            const TComponent& stray = *root_.Components(i);
            const TWinControl* parent = static_cast<const TControl&>(stray).Parent();
            Refuse(stray, "its parent " + Describe(*parent) + " is outside the layout");
        }
        return out_;
    }

private:
    static std::string Describe(const TComponent& c) {
        return c.Name().empty() ? "an unnamed " + c.ClassName() : c.Name();
    }
    // Throwing abandons the whole layout: the text gathered so far stays in out_ and is not
    // returned to the caller.
    [[noreturn]] void Refuse(const TComponent& c, const std::string& why) const {
        throw EWriteError("Cannot write " + Describe(c) + ": " + why);
    }

    void Indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }

    // Writes one object block depth first: header, properties, child blocks, end. The depth serves
    // both as the indentation and as the nesting count, so the root at 0 passes and a node at
    // kMaxLayoutNesting is refused before any of its text is added.
    void WriteNode(const TComponent& c, int depth) {
        // The root is at level 1 for the reader.
        if (depth >= kMaxLayoutNesting)
            Refuse(c, "objects nested more than " + std::to_string(kMaxLayoutNesting) + " deep");
        Indent(depth);
        out_ += "object " + c.Name() + ": " + c.ClassName() + "\n";
        WriteProperties(c, c, "", depth + 1);
        // A node without children has no entry in the map, since Write makes one only when it
        // files a child.
        auto children = children_.find(&c);
        if (children != children_.end()) {
            for (int i : children->second) {
                written_[static_cast<std::size_t>(i)] = true;
                WriteNode(*root_.Components(i), depth + 1);
            }
        }
        Indent(depth);
        out_ += "end\n";
    }

    // The node a component is written under: its parent control, else the root.
    const TComponent* ParentNode(const TComponent& child) const {
        if (child.Is<TControl>()) {
            const TWinControl* parent = static_cast<const TControl&>(child).Parent();
            if (parent != nullptr) return parent;
        }
        return &root_;
    }

    [[noreturn]] void RefuseValue(const TComponent& c, const std::string& name,
                                  std::int64_t value) const {
        Refuse(c,
               "property " + name + " holds " + std::to_string(value) + ", which it cannot store");
    }

    // `c` is the component that `obj` is or belongs to (its Font, say).
    void WriteProperties(const TComponent& c, const TObject& obj, const std::string& prefix,
                         int depth) {
        // Each property either adds one line, recurses into a nested object, or is skipped. Inside
        // the switch below, continue moves on to the next property without writing, while break
        // leads to the Line call at the end.
        for (const TPropInfo* p : obj.ClassType().Properties()) {
            if (p->stored && !p->stored(obj)) continue;
            if (p->kind == TPropKind::Class) {
                // const_cast: the accessor hands out the nested object; nothing is written.
                TPersistent* sub = p->object(const_cast<TObject&>(obj));
                // Nested properties are flattened into dotted names at the same depth: Size inside
                // Font becomes Font.Size. The component c is passed on unchanged, so that a
                // refusal names the component and not the nested object.
                WriteProperties(c, *sub, prefix + p->name + ".", depth);
                continue;
            }
            if (p->kind == TPropKind::Event) {
                const std::string* name = p->eventName ? p->eventName(obj) : nullptr;
                if (name == nullptr) continue;
                Line(depth, prefix + p->name, *name);
                continue;
            }
            TPropValue v = p->get(obj);
            std::string text;
            switch (p->kind) {
                case TPropKind::Integer:
                    if (p->hasDefault && v.ordinal == p->defaultOrdinal) continue;
                    // A signed field of the given number of bits holds -2^(bits-1) to
                    // 2^(bits-1)-1; with 8 bits, -128 and 127 pass and 128 is refused.
                    if (v.ordinal < -(std::int64_t(1) << (p->bits - 1)) ||
                        v.ordinal >= (std::int64_t(1) << (p->bits - 1)))
                        RefuseValue(c, prefix + p->name, v.ordinal);
                    text = std::to_string(v.ordinal);
                    break;
                case TPropKind::Boolean:
                    if (p->hasDefault && v.ordinal == p->defaultOrdinal) continue;
                    text = v.ordinal != 0 ? "True" : "False";
                    break;
                case TPropKind::Enum:
                    if (p->hasDefault && v.ordinal == p->defaultOrdinal) continue;
                    if (v.ordinal < 0 || static_cast<std::size_t>(v.ordinal) >= p->names->size())
                        RefuseValue(c, prefix + p->name, v.ordinal);
                    text = std::string((*p->names)[static_cast<std::size_t>(v.ordinal)]);
                    break;
                case TPropKind::Set: {
                    if (p->hasDefault && v.ordinal == p->defaultOrdinal) continue;
                    // Bit i stands for names[i], so a bit beyond the last name has no text and is
                    // refused: with three names, 8 >> 3 leaves 1. From 63 names up a non-negative
                    // value has no such bit, and skipping the shift also avoids shifting by 64 or
                    // more, which is undefined.
                    if (v.ordinal < 0 ||
                        (p->names->size() < 63 && v.ordinal >> p->names->size() != 0))
                        RefuseValue(c, prefix + p->name, v.ordinal);
                    text = "[";
                    for (std::size_t i = 0; i < p->names->size(); ++i) {
                        // With names a, b and c, the value 5 gives [a, c]. A text longer than the
                        // opening bracket means that a name is already there and a comma is due.
                        if ((v.ordinal >> i) & 1) {
                            if (text.size() > 1) text += ", ";
                            text += std::string((*p->names)[i]);
                        }
                    }
                    text += "]";
                    break;
                }
                case TPropKind::Color:
                    if (p->hasDefault && v.ordinal == p->defaultOrdinal) continue;
                    text = ColorToString(static_cast<TColor>(v.ordinal));
                    break;
                case TPropKind::Float:
                    // Negative zero compares equal to 0.0, so it is left out as well.
                    if (v.number == 0.0 || std::isnan(v.number)) continue;
                    WriteFloat(text, v.number);
                    break;
                case TPropKind::String:
                    if (v.text.empty()) continue;
                    WriteString(text, v.text);
                    break;
                case TPropKind::Binary: {
                    if (v.bytes.empty()) continue;
                    static const char* kHex = "0123456789ABCDEF";
                    text = "{";
                    for (std::size_t i = 0; i < v.bytes.size(); ++i) {
                        // A new line starts before every 32nd byte, one level deeper than the
                        // property, so 40 bytes make a row of 64 hex digits and a row of 16. The
                        // closing brace follows the last digit directly.
                        if (i % 32 == 0) {
                            text += "\n";
                            text.append(static_cast<std::size_t>(depth + 1) * 2, ' ');
                        }
                        text += kHex[v.bytes[i] >> 4];
                        text += kHex[v.bytes[i] & 15];
                    }
                    text += "}";
                    break;
                }
                // Both kinds were dealt with before the switch; the cases only complete the list
                // of kinds.
                case TPropKind::Class:
                case TPropKind::Event:
                    continue;
            }
            Line(depth, prefix + p->name, text);
        }
    }

    void Line(int depth, const std::string& name, const std::string& value) {
        Indent(depth);
        out_ += name + " = " + value + "\n";
    }

    const TComponent& root_;
    // Each node's children, as indices among the root's components.
    std::unordered_map<const TComponent*, std::vector<int>> children_;
    std::vector<bool> written_;  // by index among the root's components
    std::string out_;
};

}  // namespace

// Every call gets its own Writer, so no marks or text carry over between layouts. An EWriteError
// passes through to the caller.
std::string WriteLayout(const TComponent& root) {
    return Writer(root).Write();
}

}  // namespace velmo
