#include "ProfileText.h"

#include <algorithm>
#include <vector>

namespace rules {

namespace {

constexpr std::size_t kNowhere = std::wstring_view::npos;

// What the profile functions take for white space (^Z is DOS's end of file).
bool IsBlank(wchar_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x1a || c == 0x20;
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
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) {
               return fold(x) == fold(y);
           });
}

struct Entry {
    bool section = false;
    std::wstring_view name;
    std::wstring_view value;
    bool hasValue = false;
    std::size_t offset = 0;  // where its line starts: names the entry in both passes
};

// Reads the text line by line into section headers and keys, as the profile
// functions do. A line ends at any run of CR and LF.
class Reader {
public:
    explicit Reader(std::wstring_view text) : text_(text) {}

    bool Next(Entry& entry)
    {
        while (at_ < text_.size()) {
            const std::size_t start = at_;
            std::size_t end = start;
            while (end < text_.size() && text_[end] != L'\r' && text_[end] != L'\n') ++end;
            at_ = end;
            while (at_ < text_.size() && (text_[at_] == L'\r' || text_[at_] == L'\n')) ++at_;

            const std::wstring_view line = TrimEnd(TrimStart(text_.substr(start, end - start)));
            if (line.empty()) continue;
            if (line.front() == L'[') {
                const std::size_t close = line.rfind(L']');
                if (close != kNowhere) {
                    entry = {true, UpToNul(TrimEnd(TrimStart(line.substr(1, close - 1)))), {}, false, start};
                    afterKey_ = false;
                    return true;
                }
            }
            const std::size_t equals = line.find(L'=');
            const std::wstring_view name = equals == kNowhere ? line : TrimEnd(line.substr(0, equals));
            // An empty name right after another empty name is not kept.
            if (name.empty() && afterKey_ && !afterNamedKey_) continue;
            entry = {false, UpToNul(name), equals == kNowhere ? std::wstring_view{} : UpToNul(TrimStart(line.substr(equals + 1))),
                     equals != kNowhere, start};
            afterKey_ = true;
            afterNamedKey_ = !entry.name.empty();
            return true;
        }
        return false;
    }

private:
    std::wstring_view text_;
    std::size_t at_ = 0;
    bool afterKey_ = false;  // a key came before in this section
    bool afterNamedKey_ = false;
};

// Collects the text in pieces of whole lines.
class Output {
public:
    explicit Output(const std::function<void(std::wstring_view)>& out) : out_(out) {}

    void Section(std::wstring_view name)
    {
        if (name.empty()) return;  // written without a header
        buffer_ += L'[';
        buffer_ += name;
        buffer_ += L"]\r\n";
        Spill();
    }

    void Key(std::wstring_view name, const std::wstring_view* value)
    {
        buffer_ += name;
        if (value) {
            buffer_ += L'=';
            buffer_ += *value;
        }
        buffer_ += L"\r\n";
        Spill();
    }

    void Finish()
    {
        if (!buffer_.empty()) out_(buffer_);
        buffer_.clear();
    }

private:
    void Spill()
    {
        if (buffer_.size() >= (1u << 16)) Finish();
    }

    const std::function<void(std::wstring_view)>& out_;
    std::wstring buffer_;
};

struct KeyPlan {
    std::wstring_view name;
    std::size_t offset = kNowhere;  // of the first matching key; kNowhere: appended
    bool exists = false;
    bool hasValue = false;
    std::wstring value;
};

struct SectionPlan {
    std::wstring_view name;
    std::size_t offset = kNowhere;  // of the first matching header; kNowhere: not in the file
    bool exists = false;
    std::vector<KeyPlan> keys;          // each key the writes name, first mention first
    std::vector<std::size_t> appended;  // indexes into keys, in the order they were added

    KeyPlan& KeyNamed(std::wstring_view key)
    {
        for (KeyPlan& k : keys)
            if (SameName(k.name, key)) return k;
        keys.push_back({key});
        return keys.back();
    }
};

// The writes resolved against the text: where each lands, and what it changes.
class Plan {
public:
    Plan(std::wstring_view text, std::span<const ProfileWrite> writes) : text_(text)
    {
        for (const ProfileWrite& w : writes) SectionNamed(w.section).KeyNamed(w.key);
        Scan();
        for (const ProfileWrite& w : writes) Apply(w);
    }

    bool Changed() const { return changed_; }
    // Whether writing the file and reading it again gives the same sections
    // and keys; where not, the next call of the functions sees another file.
    bool ReadsBackAlike() const { return readsBackAlike_; }

    void Emit(const std::function<void(std::wstring_view)>& out) const
    {
        Output output(out);
        Reader reader(text_);
        const SectionPlan* current = nullptr;
        for (Entry e; reader.Next(e);) {
            if (e.section) {
                if (current) EmitAppended(output, *current);
                output.Section(e.name);
                current = SectionAt(e.offset);
            } else if (const KeyPlan* k = current ? KeyAt(*current, e.offset) : nullptr) {
                const std::wstring_view value = k->value;
                output.Key(e.name, &value);
            } else {
                output.Key(e.name, e.hasValue ? &e.value : nullptr);
            }
        }
        if (current) EmitAppended(output, *current);
        for (const std::size_t i : created_) {
            output.Section(sections_[i].name);
            EmitAppended(output, sections_[i]);
        }
        output.Finish();
    }

private:
    SectionPlan& SectionNamed(std::wstring_view name)
    {
        for (SectionPlan& s : sections_)
            if (SameName(s.name, name)) return s;
        sections_.push_back({name});
        return sections_.back();
    }

    void Scan()
    {
        Reader reader(text_);
        SectionPlan* current = nullptr;
        for (Entry e; reader.Next(e);) {
            if (e.section) {
                current = nullptr;
                if (e.name.empty()) readsBackAlike_ = false;  // its keys join the section before
                for (SectionPlan& s : sections_) {
                    if (!s.exists && SameName(s.name, e.name)) {
                        s.exists = true;
                        s.offset = e.offset;
                        current = &s;
                        break;
                    }
                }
                continue;
            }
            if (!current) continue;
            for (KeyPlan& k : current->keys) {
                if (!k.exists && SameName(k.name, e.name)) {
                    k = {k.name, e.offset, true, e.hasValue, std::wstring(e.value)};
                    break;
                }
            }
        }
        if (text_.find(L'\0') != kNowhere) readsBackAlike_ = false;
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
            s.appended.push_back(static_cast<std::size_t>(&k - s.keys.data()));
        }
        const std::wstring_view value = TrimStart(w.value);
        if (k.hasValue && k.value == value) return;
        k.hasValue = true;
        k.value = value;
        changed_ = true;
    }

    const SectionPlan* SectionAt(std::size_t offset) const
    {
        for (const SectionPlan& s : sections_)
            if (s.offset == offset) return &s;
        return nullptr;
    }

    static const KeyPlan* KeyAt(const SectionPlan& s, std::size_t offset)
    {
        for (const KeyPlan& k : s.keys)
            if (k.offset == offset) return &k;
        return nullptr;
    }

    static void EmitAppended(Output& output, const SectionPlan& s)
    {
        for (const std::size_t i : s.appended) {
            const std::wstring_view value = s.keys[i].value;
            output.Key(s.keys[i].name, &value);
        }
    }

    std::wstring_view text_;
    std::vector<SectionPlan> sections_;  // each section the writes name, first mention first
    std::vector<std::size_t> created_;   // indexes into sections_, in the order they were added
    bool changed_ = false;
    bool readsBackAlike_ = true;
};

}  // namespace

bool WriteProfile(std::wstring_view text, std::span<const ProfileWrite> writes,
                  const std::function<void(std::wstring_view)>& out)
{
    // Every call that changes something writes the file and the next call
    // reads it back. A file that reads back as it was written can take all
    // the writes in one go; another is written once on its own first.
    const Plan all(text, writes);
    if (all.ReadsBackAlike()) {
        if (!all.Changed()) return false;
        all.Emit(out);
        return true;
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const Plan one(text, writes.subspan(i, 1));
        if (!one.Changed()) continue;
        std::wstring written;
        one.Emit([&](std::wstring_view piece) { written += piece; });
        const Plan rest(written, writes.subspan(i + 1));
        if (rest.Changed())
            rest.Emit(out);
        else
            out(written);
        return true;
    }
    return false;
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
