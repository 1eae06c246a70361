#include <velmo/layout.h>

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <velmo/controls.h>
#include <velmo/graphics.h>

namespace velmo {

namespace {

enum class Tok { End, Ident, Integer, Float, String, Symbol, Binary };

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, number text, string value, symbol, hex digits
    int line = 1;
    int column = 1;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {
        // A byte order mark, as some editors write in front of UTF-8.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        Advance();
    }

    const Token& Peek() const { return tok_; }
    Token Next() {
        Token t = tok_;
        Advance();
        return t;
    }
    [[noreturn]] void Fail(const Token& at, const std::string& message) const {
        throw EParserError(message, at.line, at.column);
    }

private:
    char Ch(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    // LF, CRLF and a lone CR each end a line.
    bool AtLineEnd() const { return Ch() == '\n' || Ch() == '\r'; }
    void Step() {
        if (Ch() == '\n' || (Ch() == '\r' && Ch(1) != '\n')) {
            ++line_;
            column_ = 1;
        } else if (Ch() == '\r') {
            // The CR of a CRLF: the LF ends the line.
        } else if ((static_cast<unsigned char>(Ch()) & 0xC0) != 0x80) {
            ++column_;
        }
        ++pos_;
    }
    bool AtEnd() const { return pos_ >= text_.size(); }
    void SkipBlank() {
        while (!AtEnd()) {
            char c = Ch();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                Step();
            } else if (c == '/' && Ch(1) == '/') {
                while (!AtEnd() && !AtLineEnd()) Step();
            } else {
                break;
            }
        }
    }
    [[noreturn]] void FailHere(const std::string& message) const {
        throw EParserError(message, line_, column_);
    }

    void Advance() {
        SkipBlank();
        tok_ = Token{};
        tok_.line = line_;
        tok_.column = column_;
        if (AtEnd()) return;
        char c = Ch();
        if (IsAlpha(c)) {
            std::size_t start = pos_;
            while (IsAlpha(Ch()) || IsDigit(Ch())) Step();
            tok_.kind = Tok::Ident;
            tok_.text = std::string(text_.substr(start, pos_ - start));
        } else if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && (IsDigit(Ch(1)) || Ch(1) == '$'))) {
            ReadNumber();
        } else if (c == '\'' || c == '#') {
            ReadString();
        } else if (c == '{') {
            Step();
            tok_.kind = Tok::Binary;
            while (!AtEnd() && Ch() != '}') {
                char h = Ch();
                if (IsHex(h)) {
                    tok_.text += h;
                } else if (h != ' ' && h != '\t' && h != '\r' && h != '\n') {
                    FailHere("Invalid binary value");
                }
                Step();
            }
            if (AtEnd()) throw EParserError("Unterminated binary value", tok_.line, tok_.column);
            Step();
            if (tok_.text.size() % 2 != 0) throw EParserError("Invalid binary value", tok_.line, tok_.column);
        } else {
            tok_.kind = Tok::Symbol;
            tok_.text = std::string(1, c);
            Step();
        }
    }

    void ReadNumber() {
        std::size_t start = pos_;
        if (Ch() == '-' || Ch() == '+') Step();
        if (Ch() == '$') {
            Step();
            if (!IsHex(Ch())) FailHere("Invalid number");
            while (IsHex(Ch())) Step();
            tok_.kind = Tok::Integer;
        } else {
            while (IsDigit(Ch())) Step();
            tok_.kind = Tok::Integer;
            if (Ch() == '.' && IsDigit(Ch(1))) {
                tok_.kind = Tok::Float;
                Step();
                while (IsDigit(Ch())) Step();
            }
            if (Ch() == 'e' || Ch() == 'E') {
                std::size_t save = pos_;
                int saveLine = line_, saveCol = column_;
                Step();
                if (Ch() == '+' || Ch() == '-') Step();
                if (IsDigit(Ch())) {
                    tok_.kind = Tok::Float;
                    while (IsDigit(Ch())) Step();
                } else {
                    pos_ = save;
                    line_ = saveLine;
                    column_ = saveCol;
                }
            }
        }
        if (IsAlpha(Ch())) FailHere("Invalid number");
        tok_.text = std::string(text_.substr(start, pos_ - start));
    }

    void ReadString() {
        tok_.kind = Tok::String;
        for (;;) {
            if (Ch() == '\'') {
                Step();
                for (;;) {
                    if (AtEnd() || AtLineEnd())
                        throw EParserError("Unterminated string", tok_.line, tok_.column);
                    if (Ch() == '\'') {
                        if (Ch(1) == '\'') {
                            tok_.text += '\'';
                            Step();
                            Step();
                            continue;
                        }
                        Step();
                        break;
                    }
                    tok_.text += Ch();
                    Step();
                }
            } else if (Ch() == '#') {
                const int escapeLine = line_, escapeColumn = column_;
                Step();
                if (!IsDigit(Ch())) FailHere("Invalid character code");
                std::uint32_t code = 0;
                while (IsDigit(Ch())) {
                    code = code * 10 + static_cast<std::uint32_t>(Ch() - '0');
                    if (code > 0x10FFFF) break;
                    Step();
                }
                // Surrogates and codes beyond Unicode have no UTF-8 form.
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    throw EParserError("Invalid character code", escapeLine, escapeColumn);
                AppendUtf8(code);
            } else {
                // A '+' continues the string on the next line.
                std::size_t save = pos_;
                int saveLine = line_, saveCol = column_;
                SkipBlank();
                if (Ch() == '+') {
                    Step();
                    SkipBlank();
                    if (Ch() == '\'' || Ch() == '#') continue;
                    FailHere("String expected");
                }
                pos_ = save;
                line_ = saveLine;
                column_ = saveCol;
                break;
            }
        }
    }

    void AppendUtf8(std::uint32_t cp) {
        std::string& s = tok_.text;
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    Token tok_;
};

int IndexOf(const std::vector<std::string_view>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], name)) return static_cast<int>(i);
    return -1;
}

// Far deeper than any form; deeper trees would only exhaust the stack.
constexpr int kMaxNesting = 64;

struct PendingEvent {
    const TPropInfo* prop;
    TObject* target;
    Token handler;
};

class Reader {
public:
    Reader(std::string_view text, TComponent* owner) : lex_(text), owner_(owner) {}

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
                    lex_.Fail(cls, "Class " + cls.text + " does not match " + existingRoot->ClassName());
                root_ = existingRoot;
            } else {
                const TClassInfo* info = FindClass(cls.text);
                if (info == nullptr || info->Factory() == nullptr)
                    lex_.Fail(cls, "Class " + cls.text + " not found");
                root_ = info->Factory()(owner_);
                createdRoot_ = true;
            }
            if (!name.text.empty()) SetRootName(name);
            for (int i = 0; i < root_->ComponentCount(); ++i)
                before_.push_back(root_->Components(i));
            root_->BeginLoading();
            loaded_.push_back(root_);
            ReadBody(*root_);
            if (lex_.Peek().kind != Tok::End) lex_.Fail(lex_.Peek(), "End of layout expected");
            for (TComponent* c : loaded_) c->Loaded();
            return root_;
        } catch (...) {
            Cleanup();
            throw;
        }
    }

private:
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
            return other != nullptr && other != root_;
        };
        const std::string stored = name.text;
        for (int n = 1; taken(name.text); ++n) name.text = stored + "_" + std::to_string(n);
        SetComponentName(*root_, name);
    }

    void SetComponentName(TComponent& c, const Token& name) {
        try {
            c.SetName(name.text);
        } catch (const Exception& e) {
            lex_.Fail(name, e.Message());
        }
    }

    // Properties, then events, then child objects, up to the closing 'end'.
    void ReadBody(TComponent& node) {
        std::vector<PendingEvent> events;
        bool childrenStarted = false;
        for (;;) {
            const Token& t = lex_.Peek();
            if (t.kind == Tok::End) lex_.Fail(t, "'end' expected");
            if (t.kind != Tok::Ident) lex_.Fail(t, "Property name or 'end' expected");
            if (SameText(t.text, "end")) {
                lex_.Next();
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
            if (childrenStarted) lex_.Fail(t, "'end' expected");
            ReadProperty(node, events);
        }
    }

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
        if (depth_ >= kMaxNesting)
            lex_.Fail(head, "Objects nested more than " + std::to_string(kMaxNesting) + " deep");
        Token name = ObjectName();
        ExpectSymbol(":");
        Token cls = Expect(Tok::Ident, "Class name expected");
        const TClassInfo* info = FindClass(cls.text);
        if (info == nullptr || info->Factory() == nullptr)
            lex_.Fail(cls, "Class " + cls.text + " not found");
        const TFieldInfo* field =
            name.text.empty() ? nullptr : root_->ClassType().FindField(name.text);
        if (field != nullptr && !info->InheritsFrom(*field->fieldClass))
            lex_.Fail(cls, "Class " + cls.text + " does not match field " + field->name + " of type " +
                               field->fieldClass->Name());
        bool isControl = info->InheritsFrom(TControl::StaticClass());
        const std::string label = name.text.empty() ? "of class " + cls.text : name.text;
        if (isControl && !parentNode.Is<TWinControl>())
            lex_.Fail(cls, "Control " + label + " needs a windowed parent, not " +
                               parentNode.ClassName());
        if (!isControl && &parentNode != root_)
            lex_.Fail(cls, "Component " + label + " must be a child of the root");

        TComponent* child = TakeExisting(name, *info, cls);
        if (child != nullptr) {
            if (field != nullptr) field->assign(*root_, child);
        } else {
            try {
                child = info->Factory()(root_);
            } catch (const Exception& e) {
                lex_.Fail(cls, e.Message());
            }
            created_.push_back(child);
            if (!name.text.empty()) SetComponentName(*child, name);
            if (field != nullptr) {
                field->assign(*root_, child);
                assigned_.push_back(field);
            }
        }
        child->BeginLoading();
        loaded_.push_back(child);
        if (isControl) static_cast<TControl*>(child)->SetParent(static_cast<TWinControl*>(&parentNode));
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
        auto it = std::find(before_.begin(), before_.end(), c);
        if (c == nullptr || it == before_.end()) return nullptr;
        if (!c->InheritsFrom(info))
            lex_.Fail(cls, "Class " + cls.text + " does not match component " + c->Name() +
                               " of class " + c->ClassName());
        before_.erase(it);
        taken_.push_back(c);
        return c;
    }

    void ReadProperty(TComponent& node, std::vector<PendingEvent>& events) {
        Token first = lex_.Next();
        TObject* target = &node;
        const TPropInfo* prop = target->ClassType().FindProperty(first.text);
        Token last = first;
        while (lex_.Peek().kind == Tok::Symbol && lex_.Peek().text == ".") {
            if (prop == nullptr) lex_.Fail(last, "Property " + last.text + " not found");
            if (prop->kind != TPropKind::Class) lex_.Fail(last, "Property " + last.text + " has no parts");
            lex_.Next();
            last = Expect(Tok::Ident, "Property name expected");
            target = prop->object(*target);
            prop = target->ClassType().FindProperty(last.text);
        }
        if (prop == nullptr) lex_.Fail(last, "Property " + last.text + " not found");
        ExpectSymbol("=");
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

    [[noreturn]] void BadValue(const Token& t, const TPropInfo& p) {
        lex_.Fail(t, "Invalid value for property " + p.name);
    }

    TPropValue ReadValue(const TPropInfo& p) {
        TPropValue v;
        Token t = lex_.Next();
        switch (p.kind) {
            case TPropKind::Integer: {
                std::optional<std::int64_t> n;
                if (t.kind == Tok::Integer) n = ParseInteger(t.text, p.bits);
                if (!n) BadValue(t, p);
                v.ordinal = *n;
                break;
            }
            case TPropKind::Boolean:
                if (t.kind == Tok::Ident && SameText(t.text, "True"))
                    v.ordinal = 1;
                else if (t.kind == Tok::Ident && SameText(t.text, "False"))
                    v.ordinal = 0;
                else
                    BadValue(t, p);
                break;
            case TPropKind::Enum: {
                int i = t.kind == Tok::Ident && p.names != nullptr ? IndexOf(*p.names, t.text) : -1;
                if (i < 0) lex_.Fail(t, "Invalid property value " + t.text + " for " + p.name);
                v.ordinal = i;
                break;
            }
            case TPropKind::Set: {
                if (t.kind != Tok::Symbol || t.text != "[") BadValue(t, p);
                std::int64_t bits = 0;
                if (!(lex_.Peek().kind == Tok::Symbol && lex_.Peek().text == "]")) {
                    for (;;) {
                        Token m = lex_.Next();
                        int i = m.kind == Tok::Ident && p.names != nullptr ? IndexOf(*p.names, m.text) : -1;
                        if (i < 0) lex_.Fail(m, "Invalid set member for property " + p.name);
                        bits |= std::int64_t(1) << i;
                        if (lex_.Peek().kind == Tok::Symbol && lex_.Peek().text == ",") {
                            lex_.Next();
                            continue;
                        }
                        break;
                    }
                }
                ExpectSymbol("]");
                v.ordinal = bits;
                break;
            }
            case TPropKind::Color: {
                std::optional<std::int64_t> c;
                if (t.kind == Tok::Ident) c = StringToColor(t.text);
                if (t.kind == Tok::Integer) c = ParseInteger(t.text, p.bits);
                if (!c) BadValue(t, p);
                v.ordinal = *c;
                break;
            }
            case TPropKind::Float: {
                if (t.kind == Tok::Integer || t.kind == Tok::Float) {
                    std::string_view s = t.text;
                    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
                    if (!s.empty() && s.find('$') != std::string_view::npos) BadValue(t, p);
                    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v.number);
                    if (ec != std::errc() || end != s.data() + s.size()) BadValue(t, p);
                } else if (t.kind == Tok::Ident && SameText(t.text, "INF")) {
                    v.number = HUGE_VAL;
                } else if (t.kind == Tok::Symbol && t.text == "-" && PeekIdent("INF")) {
                    lex_.Next();
                    v.number = -HUGE_VAL;
                } else {
                    BadValue(t, p);
                }
                break;
            }
            case TPropKind::String:
                if (t.kind != Tok::String) BadValue(t, p);
                v.text = t.text;
                break;
            case TPropKind::Binary:
                if (t.kind != Tok::Binary) BadValue(t, p);
                for (std::size_t i = 0; i + 1 < t.text.size(); i += 2) {
                    unsigned byte = 0;
                    std::from_chars(t.text.data() + i, t.text.data() + i + 2, byte, 16);
                    v.bytes.push_back(static_cast<std::uint8_t>(byte));
                }
                break;
            case TPropKind::Class:
                lex_.Fail(t, "Property " + p.name + " takes its values through its parts");
            case TPropKind::Event:
                break;
        }
        return v;
    }

    void Cleanup() {
        for (const TFieldInfo* f : assigned_) f->assign(*root_, nullptr);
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
    bool createdRoot_ = false;
    int depth_ = 1;  // of the object being read; the root is 1
    std::vector<TComponent*> created_;
    std::vector<TComponent*> before_;  // owned by the root before the read, not yet taken
    std::vector<TComponent*> taken_;   // of those, the ones the text gave values
    std::vector<TComponent*> loaded_;
    std::vector<const TFieldInfo*> assigned_;
};

// --- writer ----------------------------------------------------------------

void WriteString(std::string& out, const std::string& s) {
    if (s.empty()) {
        out += "''";
        return;
    }
    bool quoted = false;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20) {
            if (quoted) out += '\'';
            quoted = false;
            out += '#';
            out += std::to_string(c);
        } else {
            if (!quoted) out += '\'';
            quoted = true;
            if (ch == '\'') out += '\'';
            out += ch;
        }
    }
    if (quoted) out += '\'';
}

void WriteFloat(std::string& out, double d) {
    if (std::isinf(d)) {
        out += d > 0 ? "INF" : "-INF";
        return;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    (void)ec;
    std::string s(buf, end);
    // Keep it a float token so that it reads back as one.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    out += s;
}

class Writer {
public:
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
    [[noreturn]] void Refuse(const TComponent& c, const std::string& why) const {
        throw EWriteError("Cannot write " + Describe(c) + ": " + why);
    }

    void Indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }

    void WriteNode(const TComponent& c, int depth) {
        // The root is at level 1 for the reader.
        if (depth >= kMaxNesting)
            Refuse(c, "objects nested more than " + std::to_string(kMaxNesting) + " deep");
        Indent(depth);
        out_ += "object " + c.Name() + ": " + c.ClassName() + "\n";
        WriteProperties(c, c, "", depth + 1);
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
        for (const TPropInfo* p : obj.ClassType().Properties()) {
            if (p->stored && !p->stored(obj)) continue;
            if (p->kind == TPropKind::Class) {
                // const_cast: the accessor hands out the nested object; nothing is written.
                TPersistent* sub = p->object(const_cast<TObject&>(obj));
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
                    if (v.ordinal < 0 ||
                        (p->names->size() < 63 && v.ordinal >> p->names->size() != 0))
                        RefuseValue(c, prefix + p->name, v.ordinal);
                    text = "[";
                    for (std::size_t i = 0; i < p->names->size(); ++i) {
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

void ReadLayout(std::string_view text, TComponent& root) {
    Reader reader(text, root.Owner());
    reader.Read(&root);
}

TComponent* ReadComponent(std::string_view text, TComponent* owner) {
    Reader reader(text, owner);
    return reader.Read(nullptr);
}

std::string WriteLayout(const TComponent& root) { return Writer(root).Write(); }

std::string LoadLayoutResource(std::string_view displayName) {
    std::string upper(displayName);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    QFile file(QStringLiteral(":/layouts/") + QString::fromStdString(upper));
    if (!file.open(QIODevice::ReadOnly))
        throw EResNotFound(FormatMessage("Resource %s not found", {displayName}));
    QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

}  // namespace velmo
