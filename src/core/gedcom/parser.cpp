// The reader is driven by two tag tables, one for individuals and one for families: each row names
// the level and tag it reads and the handler that applies it, so the tables read as the grammar.
#include "core/gedcom/parser.h"

#include "core/gedcom/decode.h"
#include "core/gedcom/lines.h"

#include <algorithm>
#include <array>

namespace kh::gedcom {

bool OrderedSet::insert(const std::string& value) {
    if (contains(value))
        return false;
    items_.push_back(value);
    if (!index_.empty())
        index_.insert(value);
    else if (items_.size() > 16)
        index_.insert(items_.begin(), items_.end());
    return true;
}

bool OrderedSet::contains(const std::string& value) const {
    if (!index_.empty())
        return index_.count(value) > 0;
    for (const auto& item : items_)
        if (item == value)
            return true;
    return false;
}

const Individual* ParsedFile::individual(const std::string& tag) const {
    const int at = individualIndex.find(tag);
    return at < 0 ? nullptr : &individuals[std::size_t(at)];
}

const Family* ParsedFile::family(const std::string& tag) const {
    const int at = familyIndex.find(tag);
    return at < 0 ? nullptr : &families[std::size_t(at)];
}

namespace {

enum class Context { None, Name, LaterName, Birth, Death, Note, Marriage, Divorce };

// What the reader knows about the record being read beyond the record itself.
struct ReadState {
    explicit ReadState(ParsedFile& f)
        : file(f) {}

    ParsedFile& file;
    Individual* person = nullptr;
    Family* family = nullptr;
    Context context = Context::None;
    std::string currentChildOf; // the family of the open level-1 FAMC, empty when none
    bool nameSeen = false;
    std::string nameKey; // the first NAME value without slashes

    // The birth or death event being read. Its date and place are taken together when it closes,
    // and only from the first event of its kind with a date (else the first of its kind).
    std::string eventDate;
    std::string eventPlace;
    bool birthSeen = false, birthDated = false;
    bool deathSeen = false, deathDated = false;

    void reset() {
        person = nullptr;
        family = nullptr;
        context = Context::None;
        currentChildOf.clear();
        nameSeen = false;
        nameKey.clear();
        birthSeen = birthDated = deathSeen = deathDated = false;
    }
};

using PersonHandler = void (*)(ReadState&, Individual&, std::string_view value);
using FamilyHandler = void (*)(ReadState&, Family&, std::string_view value);

template <class Handler> struct TagRow {
    int level;
    std::string_view tag;
    Handler handler;
};

bool containsAdopt(std::string_view value) {
    static constexpr std::string_view word = "adopt";
    for (std::size_t i = 0; i + word.size() <= value.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && (value[i + k] | 0x20) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

// The slashes around the surname: the first two, or the last two when there are three or more
// (a slash inside the given part, as in "Ralph (5th/7th Lord of) /GREYSTOKE/"). A lone slash
// opens a surname that runs to the end.
struct SurnameSlashes {
    std::size_t open = std::string_view::npos;
    std::size_t close = std::string_view::npos;
};

SurnameSlashes surnameSlashes(std::string_view value) {
    SurnameSlashes at;
    at.open = value.find('/');
    if (at.open == std::string_view::npos)
        return at;
    at.close = value.find('/', at.open + 1);
    if (at.close == std::string_view::npos)
        return at;
    if (const auto last = value.rfind('/'); last != at.close) {
        at.close = last;
        at.open = value.rfind('/', last - 1);
    }
    return at;
}

// A name as one line of text for "Other names": every slash becomes a blank, blanks collapse.
std::string nameWithoutSlashes(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    bool blank = false;
    for (char c : value) {
        if (c == '/' || c == ' ' || c == '\t') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The first NAME is the person's name, split at its surname slashes; every later value that
// differs is kept as another name (nicknames, married names and spellings are written this way).
void readName(ReadState& s, Individual& p, std::string_view raw) {
    std::string value;
    appendValue(value, raw);
    if (s.nameSeen) {
        s.context = Context::LaterName;
        std::string other = nameWithoutSlashes(value);
        const std::string name =
            s.nameKey.empty() ? nameWithoutSlashes(p.given + ' ' + p.surname) : s.nameKey;
        if (!other.empty() && other != name &&
            std::find(p.otherNames.begin(), p.otherNames.end(), other) == p.otherNames.end())
            p.otherNames.push_back(std::move(other));
        return;
    }
    s.context = Context::Name;
    s.nameSeen = true;
    s.nameKey = nameWithoutSlashes(value);
    const std::string_view text = value;
    std::string_view given = text;
    std::string_view surname;
    if (const auto at = surnameSlashes(text); at.open != std::string_view::npos) {
        given = text.substr(0, at.open);
        surname = text.substr(at.open + 1);
        if (at.close != std::string_view::npos)
            surname = surname.substr(0, at.close - at.open - 1);
    }
    given = trimText(given);
    surname = trimText(surname);
    if (!given.empty())
        p.given = given;
    if (!surname.empty())
        p.surname = surname;
}

void readSex(ReadState&, Individual& p, std::string_view value) {
    p.sex = (value == "M" || value == "m") ? "male" : (value == "F" || value == "f") ? "female" : "unknown";
}

void openEvent(ReadState& s, Context kind) {
    s.context = kind;
    s.eventDate.clear();
    s.eventPlace.clear();
}

void openBirth(ReadState& s, Individual&, std::string_view) {
    openEvent(s, Context::Birth);
}

void openDeath(ReadState& s, Individual&, std::string_view) {
    openEvent(s, Context::Death);
}

// Called when the context closes. Later events of a kind are other claims (a second source, a
// christening recorded as birth): mixing their date with an earlier place would combine claims.
void closeEvent(ReadState& s) {
    if (!s.person || (s.context != Context::Birth && s.context != Context::Death))
        return;
    const bool birth = s.context == Context::Birth;
    bool& seen = birth ? s.birthSeen : s.deathSeen;
    bool& dated = birth ? s.birthDated : s.deathDated;
    const bool hasDate = !s.eventDate.empty();
    if (!dated && (hasDate || !seen)) {
        (birth ? s.person->birth : s.person->death) = std::move(s.eventDate);
        if (birth)
            s.person->place = std::move(s.eventPlace);
        dated = hasDate;
    }
    seen = true;
}

void readChildOf(ReadState& s, Individual& p, std::string_view value) {
    if (value.empty())
        return;
    s.currentChildOf = value;
    p.childOf.insert(s.currentChildOf);
}

void readSpouseIn(ReadState&, Individual& p, std::string_view value) {
    if (!value.empty())
        p.spouseIn.insert(std::string(value));
}

void readNote(ReadState& s, Individual& p, std::string_view value) {
    s.context = Context::Note;
    if (value.substr(0, 1) == "@" && value.substr(0, 2) != "@@")
        return; // a pointer to a shared note record
    if (!p.note.empty())
        p.note += '\n';
    appendValue(p.note, value);
}

void readContinuation(ReadState& s, Individual& p, std::string_view value) {
    if (s.context != Context::Note)
        return;
    p.note += '\n';
    appendValue(p.note, value);
}

void readConcatenation(ReadState& s, Individual& p, std::string_view value) {
    if (s.context == Context::Note)
        appendValue(p.note, value);
}

// Within one event the last date wins and the first place.
void readEventDate(ReadState& s, Individual&, std::string_view value) {
    if ((s.context == Context::Birth || s.context == Context::Death) && !value.empty()) {
        s.eventDate.clear();
        appendValue(s.eventDate, value);
    }
}

void readPlace(ReadState& s, Individual&, std::string_view value) {
    if (s.context == Context::Birth && s.eventPlace.empty())
        appendValue(s.eventPlace, value);
}

// GIVN and SURN fill what the name leaves empty, but never from a later NAME's structure.
void readGivenPart(ReadState& s, Individual& p, std::string_view value) {
    if (s.context != Context::LaterName && p.given.empty())
        appendValue(p.given, value);
}

void readSurnamePart(ReadState& s, Individual& p, std::string_view value) {
    if (s.context != Context::LaterName && p.surname.empty())
        appendValue(p.surname, value);
}

void readPedigree(ReadState& s, Individual& p, std::string_view value) {
    if (!s.currentChildOf.empty() && containsAdopt(value))
        p.adoptiveChildOf.insert(s.currentChildOf);
}

constexpr std::array<TagRow<PersonHandler>, 14> kIndividualTags = {{
    {1, "NAME", readName},
    {1, "SEX", readSex},
    {1, "BIRT", openBirth},
    {1, "DEAT", openDeath},
    {1, "FAMC", readChildOf},
    {1, "FAMS", readSpouseIn},
    {1, "NOTE", readNote},
    {2, "CONT", readContinuation},
    {2, "CONC", readConcatenation},
    {2, "DATE", readEventDate},
    {2, "PLAC", readPlace},
    {2, "GIVN", readGivenPart},
    {2, "SURN", readSurnamePart},
    {2, "PEDI", readPedigree},
}};

void readHusband(ReadState&, Family& f, std::string_view value) {
    f.husband = value;
}

void readWife(ReadState&, Family& f, std::string_view value) {
    f.wife = value;
}

void readChild(ReadState&, Family& f, std::string_view value) {
    if (!value.empty())
        f.children.emplace_back(value);
}

void openMarriage(ReadState& s, Family& f, std::string_view) {
    f.married = true;
    s.context = Context::Marriage;
}

void openDivorce(ReadState& s, Family& f, std::string_view) {
    f.divorced = true;
    s.context = Context::Divorce;
}

void readFamilyDate(ReadState& s, Family& f, std::string_view value) {
    auto& date = s.context == Context::Marriage ? f.marriageDate : f.divorceDate;
    if ((s.context == Context::Marriage || s.context == Context::Divorce) && !date)
        appendValue(date.emplace(), value);
}

constexpr std::array<TagRow<FamilyHandler>, 6> kFamilyTags = {{
    {1, "HUSB", readHusband},
    {1, "WIFE", readWife},
    {1, "CHIL", readChild},
    {1, "MARR", openMarriage},
    {1, "DIV", openDivorce},
    {2, "DATE", readFamilyDate},
}};

template <class Row, std::size_t N>
const Row* findRow(const std::array<Row, N>& table, int level, std::string_view tag) {
    for (const auto& row : table)
        if (row.level == level && row.tag == tag)
            return &row;
    return nullptr;
}

// Tags are short; longer ones match nothing in the tables and need no upper-casing.
std::string_view upperTag(std::string_view tag, std::array<char, 8>& buffer) {
    if (tag.size() > buffer.size())
        return {};
    for (std::size_t i = 0; i < tag.size(); ++i) {
        const char c = tag[i];
        buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return {buffer.data(), tag.size()};
}

template <class Record>
Record& startRecord(std::vector<Record>& records, util::IdIndex& index, std::string_view xref) {
    const auto at = static_cast<std::size_t>(index.add(xref));
    if (at == records.size())
        records.emplace_back();
    else
        records[at] = Record{}; // the later record wins, in the place of the first
    Record& record = records[at];
    record.tag = std::string(xref);
    return record;
}

void readOneLine(ReadState& s, const Line& line) {
    std::array<char, 8> buffer;
    const std::string_view tag = upperTag(line.tag, buffer);
    if (line.level <= 1)
        closeEvent(s);
    if (line.level == 0) {
        s.reset();
        if (line.xref.empty())
            return;
        if (tag == "INDI")
            s.person = &startRecord(s.file.individuals, s.file.individualIndex, line.xref);
        else if (tag == "FAM")
            s.family = &startRecord(s.file.families, s.file.familyIndex, line.xref);
        return;
    }
    if (line.level > 2 || (!s.person && !s.family))
        return;
    if (line.level == 1) {
        s.context = Context::None;
        s.currentChildOf.clear();
    }
    if (s.person) {
        if (const auto* row = findRow(kIndividualTags, line.level, tag))
            row->handler(s, *s.person, line.value);
    } else if (const auto* row = findRow(kFamilyTags, line.level, tag)) {
        row->handler(s, *s.family, line.value);
    }
}

// Every child-of family named by an individual lists that individual among its children. Short
// lists are searched; a hash set joins in for the rare family with many children.
void completeFamilies(ParsedFile& file) {
    std::unordered_map<std::size_t, std::unordered_set<std::string>> listed;
    for (const auto& person : file.individuals) {
        for (const auto& famTag : person.childOf.items()) {
            const int at = file.familyIndex.find(famTag);
            if (at < 0)
                continue;
            Family& family = file.families[std::size_t(at)];
            auto& children = family.children;
            if (children.size() < 32) {
                if (std::find(children.begin(), children.end(), person.tag) == children.end())
                    children.push_back(person.tag);
                continue;
            }
            auto [seen, isNew] = listed.try_emplace(std::size_t(at));
            if (isNew)
                seen->second.insert(children.begin(), children.end());
            if (seen->second.insert(person.tag).second)
                children.push_back(person.tag);
        }
    }
}

// Individuals and families of a text that starts each record on a line feed, counted beforehand
// so that the lists and their indexes are made once at their size (a big file's lists otherwise
// move many times as they grow). Only lines that open a record are counted.
std::pair<std::size_t, std::size_t> countRecords(std::string_view text) {
    std::size_t individuals = 0, families = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimText(text.substr(at, end - at));
        at = end + 1;
        if (line.size() < 8 || line[0] != '0' || line[1] != ' ' || line[2] != '@')
            continue;
        const std::size_t close = line.find('@', 3);
        if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != ' ')
            continue;
        std::array<char, 8> buffer;
        const std::string_view tag = upperTag(trimText(line.substr(close + 2)), buffer);
        individuals += tag == "INDI";
        families += tag == "FAM";
    }
    return {individuals, families};
}

} // namespace

ParsedFile parseGedcom(std::string_view text) {
    ParsedFile file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const auto [individuals, families] = countRecords(text);
    file.individuals.reserve(individuals);
    file.individualIndex = util::IdIndex(individuals);
    file.families.reserve(families);
    file.familyIndex = util::IdIndex(families);
    ReadState state(file);
    forEachLine(text, [&](std::string_view raw) {
        const std::string_view trimmed = trimText(raw);
        if (trimmed.empty())
            return;
        if (const auto line = readLine(trimmed))
            readOneLine(state, *line);
    });
    closeEvent(state);
    completeFamilies(file);
    return file;
}

ParsedFile parseGedcomBytes(std::string_view bytes) {
    // Valid UTF-8, by far the most common case, is read in place without a copy.
    if (detectEncoding(bytes) == Encoding::Utf8 && isValidUtf8Text(bytes))
        return parseGedcom(bytes);
    const std::string text = decodeGedcom(bytes);
    return parseGedcom(text);
}

} // namespace kh::gedcom
