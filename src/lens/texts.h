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

    // An unknown language gives the source language's texts.
    explicit Texts(std::string_view language = SourceLanguage, std::string decimalPoint = ",");

    // The codes of the languages the program carries, the source first.
    static std::vector<std::string> Languages();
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

} // namespace lens
