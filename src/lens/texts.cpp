#include "texts.h"

#include "format.h"

#include <cmath>
#include <stdexcept>

namespace lens {

namespace detail {
// Written by the build from po/*.po, the source language first.
struct CarriedPo {
    const char *language;
    const char *po;
};
extern const CarriedPo CarriedPos[];
extern const int CarriedPoCount;
} // namespace detail

namespace {

std::string Unescape(std::string_view quoted, int line)
{
    std::string text;
    for (std::size_t k = 0; k < quoted.size(); ++k) {
        const char c = quoted[k];
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++k == quoted.size())
            throw std::invalid_argument("po line " + std::to_string(line) + ": a lone backslash");
        switch (quoted[k]) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case '"': text += '"'; break;
        case '\\': text += '\\'; break;
        default: throw std::invalid_argument("po line " + std::to_string(line) + ": an unknown escape");
        }
    }
    return text;
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The string of a keyword line or a continuation line: "…".
std::string QuotedString(std::string_view s, int line)
{
    s = Trimmed(s);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        throw std::invalid_argument("po line " + std::to_string(line) + ": a string in quotes expected");
    return Unescape(s.substr(1, s.size() - 2), line);
}

// Entries one line at a time: a blank line, or a new msgctxt or msgid,
// ends the entry before. The header (msgid "") has no key and is skipped.
class EntryReader {
public:
    explicit EntryReader(Catalogue &catalogue) : catalogue_(catalogue) {}

    void line(std::string_view text, int number)
    {
        text = Trimmed(text);
        if (text.empty()) {
            finish(number);
        } else if (text.front() == '#') {
            if (text.rfind("#,", 0) == 0 && text.find("fuzzy") != std::string_view::npos)
                fuzzy_ = true;
        } else if (text.front() == '"') {
            if (!open_)
                throw Error(number, "a string outside an entry");
            open_->text += QuotedString(text, number);
        } else {
            keyword(text, number);
        }
    }

    void finish(int number)
    {
        if (msgctxt_.has && !(msgid_.has && msgstr_.has))
            throw Error(number, "an entry without msgid or msgstr");
        if (!msgctxt_.has && msgid_.has && !msgid_.text.empty())
            throw Error(number, "an entry without a key (msgctxt)");
        if (msgctxt_.has)
            catalogue_[msgctxt_.text] = {msgid_.text, fuzzy_ ? std::string() : msgstr_.text};
        msgctxt_ = msgid_ = msgstr_ = Field();
        open_ = nullptr;
        fuzzy_ = false;
    }

private:
    struct Field {
        bool has = false;
        std::string text;
    };

    static std::invalid_argument Error(int number, const char *what)
    {
        return std::invalid_argument("po line " + std::to_string(number) + ": " + what);
    }

    void keyword(std::string_view text, int number)
    {
        const std::size_t space = text.find_first_of(" \t");
        const std::string_view word = text.substr(0, space);
        Field *field = word == "msgctxt" ? &msgctxt_ : word == "msgid" ? &msgid_ : word == "msgstr" ? &msgstr_ : nullptr;
        if (!field || space == std::string_view::npos)
            throw Error(number, "msgctxt, msgid or msgstr expected");
        if ((field == &msgctxt_ && (msgctxt_.has || msgid_.has)) || (field == &msgid_ && msgid_.has))
            finish(number);
        if (field->has)
            throw Error(number, "a keyword twice in one entry");
        field->has = true;
        field->text = QuotedString(text.substr(space), number);
        open_ = field;
    }

    Catalogue &catalogue_;
    Field msgctxt_, msgid_, msgstr_;
    Field *open_ = nullptr;
    bool fuzzy_ = false;
};

using TextMap = std::map<std::string, std::string, std::less<>>;

struct CarriedLanguages {
    std::vector<std::string> codes;
    std::map<std::string, Catalogue, std::less<>> catalogues;
    std::map<std::string, TextMap, std::less<>> texts;
};

// Read once, on first use; every catalogue falls back to the source's texts.
const CarriedLanguages &Carried()
{
    static const CarriedLanguages carried = [] {
        CarriedLanguages c;
        for (int k = 0; k < detail::CarriedPoCount; ++k) {
            const detail::CarriedPo &po = detail::CarriedPos[k];
            c.codes.emplace_back(po.language);
            c.catalogues[po.language] = ParseCatalogue(po.po);
        }
        const Catalogue &source = c.catalogues[std::string(Texts::SourceLanguage)];
        for (const auto &[code, catalogue] : c.catalogues) {
            TextMap &texts = c.texts[code];
            for (const auto &[key, entry] : source) {
                const auto translated = catalogue.find(key);
                const bool has = code != Texts::SourceLanguage && translated != catalogue.end()
                    && translated->second.source == entry.source && !translated->second.translation.empty();
                texts[key] = has ? translated->second.translation : entry.source;
            }
        }
        return c;
    }();
    return carried;
}

} // namespace

Catalogue ParseCatalogue(std::string_view po)
{
    Catalogue catalogue;
    EntryReader reader(catalogue);
    int number = 0;
    while (!po.empty()) {
        ++number;
        const std::size_t end = po.find('\n');
        reader.line(po.substr(0, end), number);
        po.remove_prefix(end == std::string_view::npos ? po.size() : end + 1);
    }
    reader.finish(number);
    return catalogue;
}

const Catalogue &CarriedCatalogue(std::string_view language)
{
    static const Catalogue none;
    const auto &catalogues = Carried().catalogues;
    const auto found = catalogues.find(language);
    return found == catalogues.end() ? none : found->second;
}

std::vector<std::string> Placeholders(std::string_view text)
{
    std::vector<std::string> names;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos)
            break;
        names.emplace_back(text.substr(open + 1, close - open - 1));
    }
    return names;
}

Texts::Texts(std::string_view language, std::string decimalPoint)
    : language_(Has(language) ? language : SourceLanguage), decimalPoint_(std::move(decimalPoint)),
      texts_(&Carried().texts.find(language_)->second)
{
}

std::vector<std::string> Texts::Languages()
{
    return Carried().codes;
}

bool Texts::Has(std::string_view language)
{
    const auto &texts = Carried().texts;
    return texts.find(language) != texts.end();
}

std::string Texts::fill(std::string_view key, const TextArg *begin, const TextArg *end) const
{
    const auto found = texts_->find(key);
    if (found == texts_->end())
        return "[" + std::string(key) + "]";
    const std::string &text = found->second;
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            result.append(text, at, std::string::npos);
            break;
        }
        result.append(text, at, open - at);
        const std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
        const TextArg *arg = nullptr;
        for (const TextArg *a = begin; a != end; ++a)
            if (a->name == name)
                arg = a;
        if (arg)
            result += arg->value;
        else
            result.append(text, open, close - open + 1);
        at = close + 1;
    }
    return result;
}

std::string Texts::number(double value, int decimals) const
{
    return FormatFixed(value, decimals, decimalPoint_);
}

std::string Texts::figure(double value, int decimals) const
{
    return std::isinf(value) ? (*this)("number.infinite") : number(value, decimals);
}

} // namespace lens
