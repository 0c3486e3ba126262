#include "ProfileText.h"

#include <algorithm>
#include <vector>

namespace rules {

namespace {

constexpr std::size_t kNowhere = std::size_t(-1);

// What the profile functions take for white space (^Z is DOS's end of file).
bool IsBlank(wchar_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == 0x20;
}

bool IsLineBreak(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

std::wstring_view TrimStart(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::wstring_view TrimEnd(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The functions keep names and values as C strings: a NUL ends them.
std::wstring_view UpToNul(std::wstring_view s)
{
    return s.substr(0, s.find(L'\0'));
}

// Only ASCII letters match without regard to case.
bool SameName(std::wstring_view a, std::wstring_view b)
{
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c + (L'a' - L'A')) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) { return fold(x) == fold(y); });
}

// One line of the text. A line ends at CR LF, a lone CR or a lone LF.
struct Line {
    std::size_t start = 0;
    std::size_t end = 0;   // where its line end starts, or the text ends
    std::size_t next = 0;  // where the next line starts
};

class Lines {
public:
    explicit Lines(std::wstring_view text) : text_(text) {}

    bool Next(Line& line)
    {
        if (at_ >= text_.size()) return false;
        line.start = at_;
        while (at_ < text_.size() && !IsLineBreak(text_[at_])) ++at_;
        line.end = at_;
        if (at_ < text_.size() && text_[at_++] == L'\r' && at_ < text_.size() && text_[at_] == L'\n') ++at_;
        line.next = at_;
        return true;
    }

private:
    std::wstring_view text_;
    std::size_t at_ = 0;
};

// The file's first line end, else CR LF.
std::wstring FirstLineEnd(std::wstring_view text)
{
    const std::wstring crlf{L'\r', L'\n'};
    const std::size_t at = text.find_first_of(crlf);
    if (at == text.npos || text.substr(at, 2) == crlf) return crlf;
    return {text[at]};
}

// The last line's end: nothing where the text ends without one.
std::wstring_view LastLineEnd(std::wstring_view text)
{
    if (text.ends_with(std::wstring{L'\r', L'\n'})) return text.substr(text.size() - 2);
    if (!text.empty() && IsLineBreak(text.back())) return text.substr(text.size() - 1);
    return {};
}

class Plan {
    using View = std::wstring_view;
    using String = std::wstring;

    struct KeyPlan {
        View name;                     // as the file spells it where it is there
        std::size_t start = kNowhere;  // its line, where it is in the file
        std::size_t end = kNowhere;
        bool exists = false;  // in the file, or added by a write before
        bool hasValue = false;
        String value{};
        bool rewritten = false;  // some write changed its value
    };

    struct SectionPlan {
        View name;
        bool found = false;   // its header is in the file
        bool exists = false;  // found, or added by a write before
        std::size_t insertAt = kNowhere;  // after its last line that is not blank
        View insertEnd{};                  // the line end of that line
        std::vector<KeyPlan> keys{};       // each key the writes name, first mention first
        std::vector<std::size_t> added{};  // indexes into keys not in the file, in the order they came

        void InsertAfter(View text, const Line& l)
        {
            insertAt = l.next;
            insertEnd = text.substr(l.end, l.next - l.end);
        }

        KeyPlan& KeyNamed(View key)
        {
            for (KeyPlan& k : keys)
                if (SameName(k.name, key)) return k;
            keys.push_back({key});
            return keys.back();
        }
    };

public:
    Plan(View text, std::span<const ProfileWrite> writes) : text_(text)
    {
        for (const auto& w : writes) SectionNamed(w.section).KeyNamed(w.key);
        Scan();
        for (const auto& w : writes) Apply(w);
    }

    bool Changed() const { return changed_; }

    void Emit(const std::function<void(View)>& out) const
    {
        struct Edit {
            std::size_t at;
            std::size_t to;  // the old text from at up to here is replaced
            String text;
        };
        std::vector<Edit> edits;
        // New lines end like the line they follow: a CR of theirs can then
        // never pair with an LF after them. After a last line without an end,
        // that line gets the file's first line end, and they do too.
        const String first = FirstLineEnd(text_);
        const auto endAfter = [&](View end) { return end.empty() ? first : String(end); };
        for (const SectionPlan& s : sections_) {
            for (const KeyPlan& k : s.keys)
                if (k.start != kNowhere && k.rewritten) edits.push_back({k.start, k.end, KeyLine(k)});
            if (s.found && !s.added.empty()) edits.push_back({s.insertAt, s.insertAt, Added(s, endAfter(s.insertEnd))});
        }
        // By place; where an insertion and a replaced line start at the same
        // place, the insertion (which replaces nothing) goes first. There are
        // only a few.
        const auto before = [](const Edit& a, const Edit& b) { return a.at < b.at || (a.at == b.at && a.to < b.to); };
        for (std::size_t i = 1; i < edits.size(); ++i)
            for (std::size_t j = i; j > 0 && before(edits[j], edits[j - 1]); --j) std::swap(edits[j], edits[j - 1]);
        const String lineEnd = endAfter(LastLineEnd(text_));
        for (const std::size_t i : created_) {
            String text{L'['};
            text += sections_[i].name;
            text += L']';
            text += lineEnd;
            text += Added(sections_[i], lineEnd);
            edits.push_back({text_.size(), text_.size(), std::move(text)});
        }

        bool open = !text_.empty() && !IsLineBreak(text_.back());  // the last line has no end yet
        std::size_t copied = 0;
        for (Edit& e : edits) {
            if (e.at > copied) out(text_.substr(copied, e.at - copied));
            if (e.at == text_.size() && open) {
                e.text.insert(0, first);
                open = false;
            }
            out(e.text);
            copied = e.to;
        }
        if (copied < text_.size()) out(text_.substr(copied));
    }

private:
    SectionPlan& SectionNamed(View name)
    {
        for (SectionPlan& s : sections_)
            if (SameName(s.name, name)) return s;
        sections_.push_back({name});
        return sections_.back();
    }

    void Scan()
    {
        Lines lines(text_);
        SectionPlan* current = nullptr;
        for (Line l; lines.Next(l);) {
            const View content = TrimEnd(TrimStart(text_.substr(l.start, l.end - l.start)));
            if (content.empty()) continue;
            if (content.front() == L'[') {
                const std::size_t close = content.rfind(L']');
                if (close != View::npos && close > 0) {
                    const View name = UpToNul(TrimEnd(TrimStart(content.substr(1, close - 1))));
                    current = nullptr;
                    for (SectionPlan& s : sections_) {
                        if (!s.found && SameName(s.name, name)) {
                            s.found = s.exists = true;
                            current = &s;
                            break;
                        }
                    }
                    if (current) current->InsertAfter(text_, l);
                    continue;
                }
            }
            if (!current) continue;
            current->InsertAfter(text_, l);
            const std::size_t equals = content.find(L'=');
            const View name = UpToNul(equals == View::npos ? content : TrimEnd(content.substr(0, equals)));
            for (KeyPlan& k : current->keys) {
                if (!k.exists && SameName(k.name, name)) {
                    k.name = name;
                    k.start = l.start;
                    k.end = l.end;
                    k.exists = true;
                    k.hasValue = equals != View::npos;
                    if (k.hasValue) k.value = UpToNul(TrimStart(content.substr(equals + 1)));
                    break;
                }
            }
        }
    }

    void Apply(const ProfileWrite& w)
    {
        SectionPlan& s = SectionNamed(w.section);
        if (!s.exists) {
            s.exists = true;
            created_.push_back(static_cast<std::size_t>(&s - sections_.data()));
        }
        KeyPlan& k = s.KeyNamed(w.key);
        if (!k.exists) {
            k.exists = true;
            s.added.push_back(static_cast<std::size_t>(&k - s.keys.data()));
        }
        const View value = TrimStart(View(w.value));
        if (k.hasValue && k.value == value) return;
        k.hasValue = true;
        k.value = value;
        k.rewritten = true;
        changed_ = true;
    }

    static String KeyLine(const KeyPlan& k)
    {
        String text(k.name);
        text += L'=';
        text += k.value;
        return text;
    }

    static String Added(const SectionPlan& s, const String& lineEnd)
    {
        String text;
        for (const std::size_t i : s.added) text += KeyLine(s.keys[i]) + lineEnd;
        return text;
    }

    View text_;
    std::vector<SectionPlan> sections_;  // each section the writes name, first mention first
    std::vector<std::size_t> created_;   // indexes into sections_ not in the file, in the order they came
    bool changed_ = false;
};

// The value of the key, as it stands in the file: nothing where the key is
// missing or has no '='. Found as Plan::Scan finds a key.
std::optional<std::wstring_view> FindValue(std::wstring_view text, std::wstring_view section, std::wstring_view key)
{
    using View = std::wstring_view;
    Lines lines(text);
    bool seen = false;     // the section's header was found
    bool inside = false;   // the lines are the section's
    for (Line l; lines.Next(l);) {
        const View content = TrimEnd(TrimStart(text.substr(l.start, l.end - l.start)));
        if (content.empty()) continue;
        if (content.front() == L'[') {
            const std::size_t close = content.rfind(L']');
            if (close != View::npos && close > 0) {
                if (inside) return std::nullopt;  // only the first section of that name counts
                inside = !seen && SameName(UpToNul(TrimEnd(TrimStart(content.substr(1, close - 1)))), section);
                seen = seen || inside;
                continue;
            }
        }
        if (!inside) continue;
        const std::size_t equals = content.find(L'=');
        const View name = UpToNul(equals == View::npos ? content : TrimEnd(content.substr(0, equals)));
        if (!SameName(name, key)) continue;
        if (equals == View::npos) return std::nullopt;
        return UpToNul(TrimStart(content.substr(equals + 1)));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> ReadProfileString(std::wstring_view text, std::wstring_view section,
                                              std::wstring_view key, std::size_t bufferSize)
{
    std::optional<std::wstring_view> found = FindValue(text, section, key);
    if (!found) return std::nullopt;
    std::wstring_view value = *found;
    bool quoted = false;
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);  // the closing one goes below, where it fitted
    }
    const std::size_t room = bufferSize > 0 ? bufferSize - 1 : 0;
    const bool fits = bufferSize >= value.size();
    std::wstring out(value.substr(0, std::min(room, value.size())));
    if (quoted && fits && !out.empty()) out.pop_back();
    return out;
}

bool WriteProfile(std::wstring_view text, std::span<const ProfileWrite> writes,
                  const std::function<void(std::wstring_view)>& out)
{
    const Plan plan(text, writes);
    if (!plan.Changed()) return false;
    plan.Emit(out);
    return true;
}

std::size_t ProfileGrowthLimit(std::span<const ProfileWrite> writes)
{
    // Each write adds at most a header and a key line, each with a line end
    // of two units, and a last line without an end gets one.
    std::size_t limit = 2;
    for (const ProfileWrite& w : writes) limit += w.section.size() + w.key.size() + w.value.size() + 8;
    return limit;
}

std::optional<std::wstring> WriteProfileText(std::wstring_view text, std::span<const ProfileWrite> writes)
{
    std::wstring result;
    if (!WriteProfile(text, writes, [&](std::wstring_view piece) { result += piece; })) return std::nullopt;
    return result;
}

DetectedEncoding DetectProfileEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {ProfileEncoding::Utf8, 3};
    if (bytes.substr(0, 2) == "\xFF\xFE") return {ProfileEncoding::Utf16Le, 2};
    if (bytes.substr(0, 2) == "\xFE\xFF") return {ProfileEncoding::Utf16Be, 2};
    return {ProfileEncoding::Ansi, 0};
}

}  // namespace rules
