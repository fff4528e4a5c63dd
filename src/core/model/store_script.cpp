/*
 * Maps action names to Store member calls with typed JSON arguments, so that a script of steps can
 * be checked as a whole and then run one step at a time. actions() builds one static table from
 * each name to an Action, which holds the argument kinds it expects and a lambda that unpacks the
 * argument array and calls the Store member. The add/patch/update/byText/makeByName/twoTexts
 * helpers build the common shapes. checkScript validates every step against that table without
 * touching a Store, and runStep assumes an already checked step.
 */
#include "core/model/store_script.h"

#include <map>

namespace kh::model {

namespace {

// Argument kinds: a JSON object, a string, or an optional string (string or null, may be left out).
enum class Arg { Object, Text, OptionalText };

// args lists the expected kinds by position and is read only by checkStep. run receives the args
// array and answers the action's result, or a null Json for actions that return nothing.
struct Action {
    std::vector<Arg> args;
    std::function<Json(Store&, const Json& args)> run;
};

// Has no checks of its own, so it relies on checkStep having confirmed that position i exists and
// holds a string.
std::string at(const Json& args, std::size_t i) {
    return args.at(i).get<std::string>();
}

// A missing position and an explicit null both give nullopt. For example, [] and [null] yield no
// value, while ["x"] yields "x".
std::optional<std::string> optionalAt(const Json& args, std::size_t i) {
    if (i >= args.size() || args[i].is_null())
        return std::nullopt;
    return args[i].get<std::string>();
}

// Calls a one-object Store member through the member pointer f and passes its return value back as
// the step's answer.
template <class F> Action add(F f) {
    return {{Arg::Object}, [f](Store& s, const Json& a) {
                return (s.*f)(a.at(0));
            }};
}
// Same shape as add, but the member's result is dropped and the step answers null.
template <class F> Action patch(F f) {
    return {{Arg::Object}, [f](Store& s, const Json& a) {
                (s.*f)(a.at(0));
                return Json();
            }};
}
// Takes an id string at position 0 and an object at position 1, and answers null.
template <class F> Action update(F f) {
    return {{Arg::Text, Arg::Object}, [f](Store& s, const Json& a) {
                (s.*f)(at(a, 0), a.at(1));
                return Json();
            }};
}
template <class F> Action byText(F f) {
    return {{Arg::Text}, [f](Store& s, const Json& a) {
                (s.*f)(at(a, 0));
                return Json();
            }};
}
// Takes a single string (a name) and answers whatever the member returns, unlike byText, which
// answers null.
template <class F> Action makeByName(F f) {
    return {{Arg::Text}, [f](Store& s, const Json& a) {
                return (s.*f)(at(a, 0));
            }};
}
template <class F> Action twoTexts(F f) {
    return {{Arg::Text, Arg::Text}, [f](Store& s, const Json& a) {
                (s.*f)(at(a, 0), at(a, 1));
                return Json();
            }};
}

// Built once on first call and shared by checkStep and runStep, so every name that checking
// accepts is one that running can find. std::less<> allows transparent lookup by name.
const std::map<std::string, Action, std::less<>>& actions() {
    static const std::map<std::string, Action, std::less<>> all = {
        {"log", byText(&Store::log)},
        {"updateProfile", patch(&Store::updateProfile)},
        {"updateSelf", patch(&Store::updateSelf)},
        {"updateSettings", patch(&Store::updateSettings)},
        {"addPerson", add(&Store::addPerson)},
        {"updatePerson", update(&Store::updatePerson)},
        {"removePerson", byText(&Store::removePerson)},
        {"addRelationship", add(&Store::addRelationship)},
        {"updateRelationship", update(&Store::updateRelationship)},
        {"removeRelationship", byText(&Store::removeRelationship)},
        {"addEvent", add(&Store::addEvent)},
        {"updateEvent", update(&Store::updateEvent)},
        {"removeEvent", byText(&Store::removeEvent)},
        {"addInformation", add(&Store::addInformation)},
        {"saveInformation", add(&Store::saveInformation)},
        {"updateInformation", update(&Store::updateInformation)},
        {"removeInformation", byText(&Store::removeInformation)},
        {"addDocument", add(&Store::addDocument)},
        {"updateDocument", update(&Store::updateDocument)},
        {"removeDocument", byText(&Store::removeDocument)},
        {"addAlbum", makeByName(&Store::addAlbum)},
        {"updateAlbum", update(&Store::updateAlbum)},
        {"removeAlbum", byText(&Store::removeAlbum)},
        {"addDocFolder", makeByName(&Store::addDocFolder)},
        {"removeDocFolder", byText(&Store::removeDocFolder)},
        {"addResearchFolder", byText(&Store::addResearchFolder)},
        {"renameResearchFolder", twoTexts(&Store::renameResearchFolder)},
        {"removeResearchFolder", byText(&Store::removeResearchFolder)},
        {"addDna", add(&Store::addDna)},
        {"updateDna", update(&Store::updateDna)},
        {"removeDna", byText(&Store::removeDna)},
        {"addLocation", add(&Store::addLocation)},
        {"updateLocation", update(&Store::updateLocation)},
        {"removeLocation", byText(&Store::removeLocation)},
        {"addNote",
         {{Arg::OptionalText},
          [](Store& s, const Json& a) {
              // A note may be created with no argument at all; a missing or null first argument
              // reaches addNote as nullopt.
              return s.addNote(optionalAt(a, 0));
          }}},
        {"updateNote", update(&Store::updateNote)},
        {"removeNote", byText(&Store::removeNote)},
        {"addNoteFolder", makeByName(&Store::addNoteFolder)},
        {"renameNoteFolder", twoTexts(&Store::renameNoteFolder)},
        {"removeNoteFolder", byText(&Store::removeNoteFolder)},
        // Each answers the name of the step it applied, null when there was none.
        {"undo",
         {{},
          [](Store& s, const Json&) {
              const auto label = s.undo();
              return label ? Json(*label) : Json();
          }}},
        {"redo",
         {{},
          [](Store& s, const Json&) {
              const auto label = s.redo();
              return label ? Json(*label) : Json();
          }}},
    };
    return all;
}

const char* argName(Arg arg) {
    switch (arg) {
    case Arg::Object:
        return "an object";
    case Arg::Text:
        return "a string";
    case Arg::OptionalText:
        return "a string or null";
    }
    return "a value";
}

bool matches(Arg arg, const Json& value) {
    switch (arg) {
    case Arg::Object:
        return value.is_object();
    case Arg::Text:
        return value.is_string();
    case Arg::OptionalText:
        return value.is_string() || value.is_null();
    }
    return false;
}

// Checks in this order: the step is an object with a string action, the name is known, args is
// absent, null or an array, there are no more args than expected, and each expected position is
// present (only OptionalText may be left out) and of the right kind. Example: updatePerson with
// ["p1"] passes the count check (1 ≤ 2), then fails at i=1 with "updatePerson needs 2
// argument(s)".
Status checkStep(const Json& step) {
    if (!step.is_object() || !step.contains("action") || !step["action"].is_string())
        return fail("it is not an object with an \"action\" name");
    const auto& name = textField(step, "action");
    auto found = actions().find(name);
    if (found == actions().end())
        return fail("there is no action named \"" + name + "\"");
    const Json* args = fieldOf(step, "args");
    if (args && !args->is_null() && !args->is_array())
        return fail("\"args\" of " + name + " is not a list");
    // Absent or null args count as zero arguments given.
    const std::size_t given = args && args->is_array() ? args->size() : 0;
    const auto& expected = found->second.args;
    if (given > expected.size())
        return fail(name + " takes " + std::to_string(expected.size()) + " argument(s), not " +
                    std::to_string(given));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i >= given) {
            if (expected[i] == Arg::OptionalText)
                continue;
            return fail(name + " needs " + std::to_string(expected.size()) + " argument(s)");
        }
        if (!matches(expected[i], (*args)[i]))
            return fail("argument " + std::to_string(i + 1) + " of " + name + " must be " +
                        argName(expected[i]));
    }
    return okStatus();
}

} // namespace

// An empty list passes. Checking stops at the first bad step and numbers it from 1, so a fault in
// steps[2] reads "Step 3: …".
Status checkScript(const Json& steps) {
    if (!steps.is_array())
        return fail("The actions must be a JSON list of {\"action\": NAME, \"args\": [...]} objects.");
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (Status ok = checkStep(steps[i]); !ok)
            return fail("Step " + std::to_string(i + 1) + ": " + ok.error() + ".");
    return okStatus();
}

Json runStep(Store& store, const Json& step) {
    // std::map::at throws std::out_of_range for an unknown name, so only steps that passed
    // checkScript should reach this point.
    const auto& action = actions().at(textField(step, "action"));
    const Json* args = fieldOf(step, "args");
    // Absent or null args become an empty array, so run always receives an array.
    Json answer = action.run(store, args && args->is_array() ? *args : Json::array());
    store.endTyping(); // each step of a script is one undo step
    return answer;
}

} // namespace kh::model
