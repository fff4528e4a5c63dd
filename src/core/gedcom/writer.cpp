// The text of the GEDCOM file: header, one INDI per selected person, one FAM per family, trailer.
#include "core/gedcom/writer.h"

#include "core/family/family_json.h"
#include "core/gedcom/lines.h"
#include "core/util/json.h"

#include <array>

namespace kh::gedcom {

namespace {

using family::text;

// monthOf matches words against these names, and the index it returns picks the code from
// kMonthCodes, so both arrays must stay in the same order.
constexpr std::array<std::string_view, 12> kMonths = {"january",   "february", "march",    "april",
                                                      "may",       "june",     "july",     "august",
                                                      "september", "october",  "november", "december"};
constexpr std::array<std::string_view, 12> kMonthCodes = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// True only for a non-empty run of ASCII digits; convertDate uses it to recognise a four-digit
// year and a one- or two-digit day.
bool allDigits(std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The month a word of three or more letters begins (any case), or -1.
int monthOf(std::string_view w) {
    // Words shorter than three letters, or holding any non-letter, are refused, so "ma" or "3rd"
    // never count as months. All twelve three-letter prefixes differ, so at most one month
    // matches: "Mar" lowercases to "mar" and returns 2. "marches" gives -1 because the name is
    // shorter than the word.
    if (w.size() < 3 || !std::all_of(w.begin(), w.end(),
                                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        return -1;
    std::string lower(w);
    // OR-ing 0x20 lowercases only because the test above admitted ASCII letters alone.
    for (char& c : lower)
        c = static_cast<char>(c | 0x20);
    for (std::size_t m = 0; m < kMonths.size(); ++m)
        if (kMonths[m].substr(0, lower.size()) == lower)
            return static_cast<int>(m);
    return -1;
}

// Builds the whole file in one string; every add and addPointer appends one complete line ending
// in LF. take moves the text out, so it is called once, at the end.
class Lines {
public:
    // A line whose value is text: a literal at-sign is written doubled, so that readers do not take
    // it for the start of a pointer.
    void add(std::string_view level, std::string_view tag, std::string_view value = {}) {
        start(level, tag);
        if (!value.empty()) {
            out_ += ' ';
            // Each at-sign is copied and then doubled: "a@b@c" becomes "a@@b@@c".
            for (std::size_t at; (at = value.find('@')) != std::string_view::npos;) {
                out_ += value.substr(0, at + 1);
                out_ += '@';
                value.remove_prefix(at + 1);
            }
            out_ += value;
        }
        out_ += '\n';
    }

    // A line whose value is a cross-reference identifier (or a record line: "0 @I1@ INDI").
    void addPointer(std::string_view level, std::string_view tag, std::string_view pointer) {
        start(level, tag);
        out_ += ' ';
        out_ += pointer;
        out_ += '\n';
    }
    std::string take() { return std::move(out_); }
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

private:
    void start(std::string_view level, std::string_view tag) {
        out_ += level;
        out_ += ' ';
        out_ += tag;
    }

    std::string out_;
};

// Identifiers are one-based positions in the tree's people list (index 0 gives "@I1@"), so the
// HUSB, WIFE and CHIL lines in writeFamily point at the same INDI records.
std::string personRef(int index) {
    return "@I" + std::to_string(index + 1) + "@";
}

// Same scheme for families: index 0 gives "@F1@", matching the FAMS and FAMC lines written for
// each individual.
std::string familyRef(std::size_t index) {
    return "@F" + std::to_string(index + 1) + "@";
}

// Avoids stray blanks: ("", "x") gives "x" and ("a", "b") gives "a b".
std::string joinNonEmpty(const std::string& a, const std::string& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + " " + b;
}

// Per person, the family indices they are a spouse in and a child of. buildGedcom derives these
// from the family list so each INDI's FAMS and FAMC lines mirror the FAM records.
struct FamilyLinks {
    std::vector<std::size_t> spouseIn;
    std::vector<std::pair<std::size_t, bool>> childOf; // family, adoptive
};

// The fields an individual is written from, read in one pass over the record ("" when absent
// or not text).
struct PersonFields {
    // The views point into the record's own strings, so a PersonFields must not outlive the Json
    // record it was read from.
    std::string_view given, middle, family, maiden, alternatives, sex, birth, place, death, notes;

    explicit PersonFields(const Json& person) {
        if (!person.is_object())
            return;
        // Keys not in this table are ignored, and non-string values are skipped, which leaves that
        // field empty.
        static constexpr std::pair<std::string_view, std::string_view PersonFields::*> kKeys[] = {
            {"givenName", &PersonFields::given},
            {"middleName", &PersonFields::middle},
            {"familyName", &PersonFields::family},
            {"maidenName", &PersonFields::maiden},
            {"alternativeNames", &PersonFields::alternatives},
            {"sex", &PersonFields::sex},
            {"birthDate", &PersonFields::birth},
            {"location", &PersonFields::place},
            {"deathDate", &PersonFields::death},
            {"notes", &PersonFields::notes}};
        for (auto it = person.begin(); it != person.end(); ++it) {
            if (!it->is_string())
                continue;
            const std::string_view key = it.key();
            for (const auto& [name, field] : kKeys)
                if (key == name) {
                    this->*field = it->get_ref<const kh::Json::string_t&>();
                    break;
                }
        }
    }
};

void writeIndividual(Lines& out, const Json& record, int index, const FamilyLinks& links) {
    const PersonFields person(record);
    out.addPointer("0", personRef(index), "INDI");
    const std::string given = cleanValue(person.given);
    const std::string names = joinNonEmpty(given, cleanValue(person.middle));
    // GEDCOM puts the surname between slashes. Given "Ann" and family "Lee" give "Ann /Lee/"; with
    // no given or middle name it becomes "Unknown /Lee/"; with no family name it becomes "Ann //".
    out.add("1", "NAME", (names.empty() ? "Unknown" : names) + " /" + cleanValue(person.family) + "/");
    if (const std::string maiden = cleanValue(person.maiden); !maiden.empty()) {
        // The maiden name becomes a second NAME made from the given name only, typed as the birth
        // name.
        out.add("1", "NAME", (given.empty() ? "Unknown" : given) + " /" + maiden + "/");
        out.add("2", "TYPE", "birth");
    }
    const std::string_view alternatives = person.alternatives;
    // Looping while start <= size also handles the piece after the last comma. Empty pieces are
    // dropped after cleaning, so "Annie, Nan," writes "Annie" and "Nan" as aka names.
    for (std::size_t start = 0; start <= alternatives.size();) {
        const std::size_t comma = std::min(alternatives.find(',', start), alternatives.size());
        if (const std::string piece = cleanValue(alternatives.substr(start, comma - start)); !piece.empty()) {
            out.add("1", "NAME", piece);
            out.add("2", "TYPE", "aka");
        }
        start = comma + 1;
    }
    // Only these two exact values write a SEX line; any other value writes none.
    if (person.sex == "male")
        out.add("1", "SEX", "M");
    else if (person.sex == "female")
        out.add("1", "SEX", "F");

    const std::string birth = cleanValue(person.birth);
    const std::string place = cleanValue(person.place);
    // One BIRT event carries both the date and the place, and is written when either of them is
    // present.
    if (!birth.empty() || !place.empty()) {
        out.add("1", "BIRT");
        if (!birth.empty())
            out.add("2", "DATE", convertDate(birth));
        if (!place.empty())
            out.add("2", "PLAC", place);
    }
    if (const std::string death = cleanValue(person.death); !death.empty()) {
        out.add("1", "DEAT");
        out.add("2", "DATE", convertDate(death));
    }
    const std::size_t none = static_cast<std::size_t>(-1);
    std::size_t firstAdoptive = none;
    // Every parent family gets a FAMC line, and adoptive ones are tagged PEDI adopted. The first
    // adoptive family is also named under a separate ADOP event below.
    for (const auto& [fam, adoptive] : links.childOf) {
        out.addPointer("1", "FAMC", familyRef(fam));
        if (adoptive) {
            out.add("2", "PEDI", "adopted");
            if (firstAdoptive == none)
                firstAdoptive = fam;
        }
    }
    if (firstAdoptive != none) {
        out.add("1", "ADOP");
        out.addPointer("2", "FAMC", familyRef(firstAdoptive));
    }
    for (std::size_t fam : links.spouseIn)
        out.addPointer("1", "FAMS", familyRef(fam));

    const std::string_view notes = person.notes;
    // Whitespace-only notes write nothing. After CRs are dropped, the text is split on LF: the
    // first line is NOTE at level 1 and later lines are CONT at level 2. Empty lines stay as bare
    // CONT lines, so "a\n\nb" writes NOTE a, CONT, CONT b.
    if (!trimText(notes).empty()) {
        std::string plain;
        for (char c : notes)
            if (c != '\r')
                plain += c;
        bool first = true;
        for (std::size_t start = 0; start <= plain.size();) {
            const std::size_t lf = std::min(plain.find('\n', start), plain.size());
            const std::string line = cleanValue(std::string_view(plain).substr(start, lf - start));
            out.add(first ? "1" : "2", first ? "NOTE" : "CONT", line);
            first = false;
            start = lf + 1;
        }
    }
}

// A partner line is written only when its index is set (at least 0). MARR and DIV appear when
// their flag is set or a date exists, and a DATE line only with a date.
void writeFamily(Lines& out, const ExportFamily& fam, std::size_t index) {
    out.addPointer("0", familyRef(index), "FAM");
    if (fam.husband >= 0)
        out.addPointer("1", "HUSB", personRef(fam.husband));
    if (fam.wife >= 0)
        out.addPointer("1", "WIFE", personRef(fam.wife));
    for (int child : fam.children)
        out.addPointer("1", "CHIL", personRef(child));
    const std::string marriage = cleanValue(fam.marriageDate);
    if (fam.married || !marriage.empty()) {
        out.add("1", "MARR");
        if (!marriage.empty())
            out.add("2", "DATE", convertDate(marriage));
    }
    const std::string divorce = cleanValue(fam.divorceDate);
    if (fam.divorced || !divorce.empty()) {
        out.add("1", "DIV");
        if (!divorce.empty())
            out.add("2", "DATE", convertDate(divorce));
    }
}

} // namespace

// A run of CR and LF, however long, becomes a single blank: "a\r\n\r\nb " gives "a b".
std::string cleanValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    bool inBreak = false;
    for (char c : value) {
        if (c == '\r' || c == '\n') {
            if (!inBreak)
                out += ' ';
            inBreak = true;
        } else {
            out += c;
            inBreak = false;
        }
    }
    return std::string(trimText(out));
}

// Splits on blanks, commas and tabs. It keeps the first four-digit number as the year, the first
// month word and the first one- or two-digit number as the day, and drops everything else. "March
// 5, 1950" gives "5 MAR 1950". Without a year the cleaned text is returned as it is, so "about
// March" stays.
std::string convertDate(std::string_view date) {
    const std::string cleaned = cleanValue(date);
    std::string year, month, day;
    std::size_t i = 0;
    while (i < cleaned.size()) {
        while (i < cleaned.size() && (cleaned[i] == ' ' || cleaned[i] == ',' || cleaned[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < cleaned.size() && cleaned[i] != ' ' && cleaned[i] != ',' && cleaned[i] != '\t')
            ++i;
        const std::string_view word = std::string_view(cleaned).substr(start, i - start);
        // An empty word only occurs after trailing separators, when i has already reached the end,
        // so this ends the loop.
        if (word.empty())
            continue;
        if (year.empty() && word.size() == 4 && allDigits(word)) {
            year = word;
        } else if (month.empty() && monthOf(word) >= 0) {
            month = kMonthCodes[monthOf(word)];
        } else if (day.empty() && word.size() <= 2 && allDigits(word)) {
            day = word;
        }
    }
    if (year.empty())
        return cleaned;
    return joinNonEmpty(joinNonEmpty(day, month), year);
}

std::string buildGedcom(const Json& profile, const Json& people, const Json& links,
                        const ExportOptions& options) {
    const ExportTree tree = buildExportTree(profile, people, links, options);
    // Indexed by person position. The adoptiveChild entries are read in step with children, so
    // both vectors must have the same length.
    std::vector<FamilyLinks> familyLinks(tree.people.size());
    for (std::size_t f = 0; f < tree.families.size(); ++f) {
        const ExportFamily& fam = tree.families[f];
        if (fam.husband >= 0)
            familyLinks[fam.husband].spouseIn.push_back(f);
        if (fam.wife >= 0)
            familyLinks[fam.wife].spouseIn.push_back(f);
        for (std::size_t c = 0; c < fam.children.size(); ++c)
            familyLinks[fam.children[c]].childOf.emplace_back(f, fam.adoptiveChild[c]);
    }

    Lines out;
    // About two hundred bytes an individual: growing a big file by doubling copied it over and over.
    out.reserve(256 * tree.people.size() + 64 * tree.families.size());
    // The header is fixed; the declared CHAR UTF-8 must match the text the values carry.
    out.add("0", "HEAD");
    out.add("1", "SOUR", "Kinhaven");
    out.add("2", "NAME", "Kinhaven");
    out.add("1", "GEDC");
    out.add("2", "VERS", "5.5.1");
    out.add("2", "FORM", "LINEAGE-LINKED");
    out.add("1", "CHAR", "UTF-8");
    // Each person is written with its own position i as the index, so its identifier matches the
    // ones writeFamily later gives out.
    family::readRecordsAhead(
        tree.people.size(), [&](std::size_t i) -> const Json& { return *tree.people[i]; },
        [&](std::size_t i, const Json& person) {
            writeIndividual(out, person, static_cast<int>(i), familyLinks[i]);
        });
    // Families follow all individuals, and the trailer closes the file.
    for (std::size_t f = 0; f < tree.families.size(); ++f)
        writeFamily(out, tree.families[f], f);
    out.add("0", "TRLR");
    return out.take();
}

std::string buildGedcom(const Json& document, const ExportOptions& options) {
    // The fallbacks are static because the lambda returns a reference that must outlive the call.
    // A missing profile reads as an empty object; missing people or relationships read as empty
    // arrays.
    static const Json empty = Json::object();
    const auto field = [&](const char* key, const Json& fallback) -> const Json& {
        const auto it = document.find(key);
        return it == document.end() ? fallback : *it;
    };
    static const Json noList = Json::array();
    return buildGedcom(field("profile", empty), field("people", noList), field("relationships", noList),
                       options);
}

} // namespace kh::gedcom
