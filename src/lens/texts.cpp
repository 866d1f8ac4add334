/*
 * Turns the carried PO catalogues into one table of finished texts per language and fills those
 * texts with arguments and formatted numbers. Carried parses each catalogue through
 * ParseCatalogue, which feeds EntryReader line by line, and then settles for each source key
 * whether the translation or the source text is shown. A Texts object only points into these
 * tables, which stay unchanged once built, so a lookup needs neither parsing nor fallback. The
 * long language gets its own table, made from the source catalogue by Lengthened.
 */
#include "texts.h"

#include "format.h"

#include <algorithm>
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
    // Dropping '\r' as well lets files with CRLF line ends read the same.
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
    // The size test refuses a lone quote, which would otherwise pass as both the opening and the
    // closing one.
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
            // The flag holds until finish clears it; finish then stores an empty translation,
            // which makes Carried fall back to the source text.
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

    // Does nothing when no field was read, so several blank lines in a row are harmless. The
    // header passes both checks because its msgid is empty, and is not stored for want of a
    // msgctxt. If a key comes twice, the later entry replaces the earlier.
    void finish(int number)
    {
        if (msgctxt_.has && !(msgid_.has && msgstr_.has))
            throw Error(number, "an entry without msgid or msgstr");
        if (!msgctxt_.has && msgid_.has && !msgid_.text.empty())
            throw Error(number, "an entry without a key (msgctxt)");
        if (msgctxt_.has)
            catalogue_[msgctxt_.text] = {msgid_.text, fuzzy_ ? std::string() : msgstr_.text};
        msgctxt_ = msgid_ = msgstr_ = Field();
        // With no open field, a quoted line after a blank line is refused instead of being added
        // to the finished entry.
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
        // A msgctxt opens an entry, so it ends one that already has a msgctxt or a msgid; a msgid
        // normally follows its msgctxt and ends the entry only if a msgid was read before. Since
        // finish clears the fields, the check for a repeated keyword below can only catch a second
        // msgstr.
        if ((field == &msgctxt_ && (msgctxt_.has || msgid_.has)) || (field == &msgid_ && msgid_.has))
            finish(number);
        if (field->has)
            throw Error(number, "a keyword twice in one entry");
        field->has = true;
        field->text = QuotedString(text.substr(space), number);
        // Continuation lines are appended here, so a msgid that starts as "" and goes on below is
        // judged empty or not only in finish.
        open_ = field;
    }

    Catalogue &catalogue_;
    Field msgctxt_, msgid_, msgstr_;
    Field *open_ = nullptr;
    bool fuzzy_ = false;
};

using TextMap = std::map<std::string, std::string, std::less<>>;

// The bytes of the UTF-8 character that starts with this byte.
std::size_t CharacterLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Latin letters, those with accents and umlauts included, but not the
// signs among them (× and ÷).
bool IsLetter(std::string_view character)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(character[k]); };
    if (character.size() == 1)
        return (byte(0) | 0x20) >= 'a' && (byte(0) | 0x20) <= 'z';
    if (character.size() != 2)
        return false;
    // Joins the payload bits of a two-byte sequence: ä is C3 A4, so 3 << 6 | 0x24 gives 0xE4,
    // which lies in the range.
    const unsigned code = (byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
    return code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7;
}

// The text cut into characters and placeholders, in order.
std::vector<std::string_view> Pieces(std::string_view text)
{
    // The pieces are views into the text and must not outlive it. A brace that is never closed
    // becomes a piece of one character.
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = CharacterLength(static_cast<unsigned char>(text[at]));
        if (text[at] == '{') {
            const std::size_t close = text.find('}', at);
            if (close != std::string_view::npos)
                length = close - at + 1;
        }
        length = std::min(length, text.size() - at);
        pieces.push_back(text.substr(at, length));
        at += length;
    }
    return pieces;
}

// The codes keep the order of the build, which the maps, sorted by code, would lose.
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
        // The [] creates an empty source catalogue if none was carried, so the lookups of
        // SourceLanguage elsewhere, which dereference the result unchecked, find an entry.
        const Catalogue &source = c.catalogues[std::string(Texts::SourceLanguage)];
        for (const auto &[code, catalogue] : c.catalogues) {
            TextMap &texts = c.texts[code];
            for (const auto &[key, entry] : source) {
                const auto translated = catalogue.find(key);
                // A translation counts only while its msgid still equals the source's: once the
                // source text changes, the old translation gives way to it. The source language
                // shows its msgid, whatever its msgstr says. Keys the source lacks are dropped.
                const bool has = code != Texts::SourceLanguage && translated != catalogue.end()
                    && translated->second.source == entry.source && !translated->second.translation.empty();
                texts[key] = has ? translated->second.translation : entry.source;
            }
        }
        return c;
    }();
    return carried;
}

// The long language's texts, made on first use: only the checks of the
// page's room ask for it.
const TextMap &LongTexts()
{
    static const TextMap longer = [] {
        TextMap texts;
        for (const auto &[key, entry] : Carried().catalogues.find(Texts::SourceLanguage)->second)
            texts[key] = Lengthened(entry.source);
        return texts;
    }();
    return longer;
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
        // The last line may lack a newline; then everything left is removed and the loop ends.
        po.remove_prefix(end == std::string_view::npos ? po.size() : end + 1);
    }
    // The last entry needs no blank line after it, so it is stored here.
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

std::string Lengthened(std::string_view text)
{
    const std::vector<std::string_view> pieces = Pieces(text);
    std::size_t characters = 0, letters = 0;
    for (std::string_view piece : pieces) {
        const bool placeholder = piece.size() > 1 && piece.front() == '{';
        characters += !placeholder;
        letters += !placeholder && IsLetter(piece);
    }
    if (letters == 0)
        return std::string(text);
    // Two fifths of the characters, rounded up: "Hallo {name}" has 6 characters outside the
    // placeholder, the space included, and (12 + 4) / 5 gives 3 extra letters.
    const std::size_t extra = (2 * characters + 4) / 5;
    std::string result;
    std::size_t letter = 0;
    for (std::string_view piece : pieces) {
        result += piece;
        if (piece.front() == '{' || !IsLetter(piece))
            continue;
        // The letters before this one and this one together have their share.
        const std::size_t repeats = (letter + 1) * extra / letters - letter * extra / letters;
        for (std::size_t k = 0; k < repeats; ++k)
            result += piece;
        ++letter;
    }
    return result;
}

std::vector<std::string> TextKeys()
{
    std::vector<std::string> keys;
    for (const auto &entry : Carried().catalogues.find(Texts::SourceLanguage)->second)
        keys.push_back(entry.first);
    return keys;
}

// The initialiser of texts_ reads language_, so language_ must stay declared before it in the
// class. Has lets through only languages with a table, or else SourceLanguage is taken, so the
// find is dereferenced without a check. Copies of a Texts share the table.
Texts::Texts(std::string_view language, std::string decimalPoint)
    : language_(Has(language) ? language : SourceLanguage), decimalPoint_(std::move(decimalPoint)),
      texts_(language_ == LongLanguage ? &LongTexts() : &Carried().texts.find(language_)->second)
{
}

Texts Texts::WithOwnNumbers(std::string_view language)
{
    // Built with the default point first, because the lookup needs the texts in place. The source
    // catalogue has to hold this key: an unknown one would put its bracketed name between the
    // digits.
    Texts texts(language);
    texts.decimalPoint_ = texts("number.decimalPoint");
    return texts;
}

std::vector<std::string> Texts::Languages()
{
    return Carried().codes;
}

bool Texts::Has(std::string_view language)
{
    const auto &texts = Carried().texts;
    return language == LongLanguage || texts.find(language) != texts.end();
}

// Copies the text up to each placeholder, then its value, in one pass. Values are not searched
// again, so braces inside a value stay as they are. A placeholder without an argument stays
// visible: "{a} von {b}" with only a = "1" gives "1 von {b}".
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
        // Without an opening brace, close takes npos as well, so one test covers both a text with
        // no more placeholders and a brace left open; the rest is then copied unchanged.
        const std::size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            result.append(text, at, std::string::npos);
            break;
        }
        result.append(text, at, open - at);
        const std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
        const TextArg *arg = nullptr;
        // The search runs to the end, so of two arguments with the same name the last one counts.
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

std::string Texts::list(const std::vector<std::string> &items) const
{
    std::string joined;
    for (const std::string &item : items)
        joined += (joined.empty() ? "" : (*this)("text.separator")) + item;
    return joined;
}

std::string Texts::number(double value, int decimals) const
{
    return FormatFixed(value, decimals, decimalPoint_);
}

std::string Texts::figure(double value, int decimals) const
{
    // Both infinities give the same word, without a sign; NaN goes on to number.
    return std::isinf(value) ? (*this)("number.infinite") : number(value, decimals);
}

} // namespace lens
