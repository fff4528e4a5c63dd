// libFuzzer target: any bytes through decoding, reading, the chooser list and the import plan
// (with the best guess and with the last individual as home), then the writer over a library
// made from the plan.
#include "core/gedcom/candidates.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/gedcom/writer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kh::gedcom::ParsedFile file = kh::gedcom::parseGedcomBytes(bytes);
    const auto candidates = kh::gedcom::listCandidates(file, "Anna Maria Berg");
    if (const auto home = kh::gedcom::bestGuess(candidates)) {
        const auto plan = kh::gedcom::planImport(file, *home);
        kh::gedcom::Json people = kh::gedcom::Json::array();
        kh::gedcom::Json links = kh::gedcom::Json::array();
        for (const auto& p : plan.people) {
            kh::gedcom::Json person = p.person.toJson();
            person["id"] = p.tag;
            people.push_back(std::move(person));
        }
        for (const auto& p : plan.parentChild)
            links.push_back(
                {{"fromPersonId", p.parent}, {"toPersonId", p.child}, {"relationship", "parent"}});
        for (const auto& p : plan.partners)
            links.push_back(
                {{"fromPersonId", p.husband}, {"toPersonId", p.wife}, {"relationship", "partner"}});
        (void)kh::gedcom::buildGedcom(kh::gedcom::Json::object(), people, links, {"both", true});
    }
    if (!file.individuals.empty())
        (void)kh::gedcom::planImport(file, file.individuals.back().tag);
    return 0;
}
