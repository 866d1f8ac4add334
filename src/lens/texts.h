#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Every text the program shows, under a key, in each language it carries.
// A language is one gettext catalogue, po/<code>.po: the key as msgctxt,
// the German text as msgid and the translation as msgstr. German is the
// source; a text missing from another catalogue (or marked fuzzy) falls
// back to it. Placeholders are {name}.
namespace lens {

// One placeholder's value, already written as text.
struct TextArg {
    std::string_view name;
    std::string value;
};

// The catalogue of one language, with the decimal point its numbers take.
class Texts {
public:
    static constexpr std::string_view SourceLanguage = "de";
    // A language for checking layouts, offered nowhere but accepted
    // wherever a language is asked for: every text of the source language
    // 40 % longer, its letters repeated, its placeholders intact.
    static constexpr std::string_view LongLanguage = "de-x-long";

    // An unknown language gives the source language's texts.
    explicit Texts(std::string_view language = SourceLanguage, std::string decimalPoint = ",");

    // The language's texts with the decimal point its catalogue gives
    // (number.decimalPoint), for numbers the program writes its own way.
    static Texts WithOwnNumbers(std::string_view language);

    // The codes of the languages the program carries, the source first.
    static std::vector<std::string> Languages();
    // One of those, or the long language.
    static bool Has(std::string_view language);

    const std::string &language() const { return language_; }
    const std::string &decimalPoint() const { return decimalPoint_; }

    // The text under the key, each {name} replaced by its argument; an
    // unknown key gives the key in brackets, which the tests look for.
    std::string operator()(std::string_view key, std::initializer_list<TextArg> args = {}) const
    {
        return fill(key, args.begin(), args.end());
    }
    // The same with arguments gathered at run time.
    std::string text(std::string_view key, const std::vector<TextArg> &args) const
    {
        return fill(key, args.data(), args.data() + args.size());
    }
    // The items joined by the catalogue's separator ("de, en").
    std::string list(const std::vector<std::string> &items) const;
    // Fixed notation with the given decimals, this catalogue's decimal point.
    std::string number(double value, int decimals) const;
    // The same, or the catalogue's word for infinity.
    std::string figure(double value, int decimals) const;

private:
    std::string fill(std::string_view key, const TextArg *begin, const TextArg *end) const;

    std::string language_;
    std::string decimalPoint_;
    const std::map<std::string, std::string, std::less<>> *texts_;
};

// A catalogue as written: the key of every entry with its source text and
// its translation (empty where there is none or it is marked fuzzy).
struct CatalogueEntry {
    std::string source;
    std::string translation;
};
using Catalogue = std::map<std::string, CatalogueEntry, std::less<>>;

// Reads gettext PO text: entries with msgctxt, msgid and msgstr, strings
// continued over several lines, the usual escapes. Throws
// std::invalid_argument naming the line of an entry it cannot read.
Catalogue ParseCatalogue(std::string_view po);

// The catalogue the program carries for a language; empty if none.
const Catalogue &CarriedCatalogue(std::string_view language);

// The placeholder names of a text, in order of appearance.
std::vector<std::string> Placeholders(std::string_view text);

// The text with its letters repeated so that it grows by 40 % of its
// characters outside placeholders, spread evenly over its letters; a text
// without a letter stays as it is. Characters count as code points.
std::string Lengthened(std::string_view text);

// The keys of every text, as the source language has them.
std::vector<std::string> TextKeys();

} // namespace lens
