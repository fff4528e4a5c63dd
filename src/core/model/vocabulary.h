// The document's enumerations with their labels (and colours where views show one), kept in
// one place so every view, export and import names them the same way.
#pragma once

#include <string_view>
#include <vector>

namespace kh::model {

struct Choice {
    std::string_view value;
    std::string_view label;
    std::string_view colour = {}; // "#RRGGBB" where the value has a colour of its own
};

using Choices = std::vector<Choice>;

const Choices& familyGroups();     // person `group`
const Choices& personStatuses();   // person `status`
const Choices& linkKinds();        // relationship `relationship` (writable kinds, then read-only ones)
const Choices& linkStatuses();     // relationship `status`
const Choices& sexes();            // `sex`
const Choices& timelineKinds();    // timeline event `kind`
const Choices& researchKinds();    // research item `type`
const Choices& confidences();      // research item `confidence`
const Choices& researchStatuses(); // research item `status`
const Choices& placeKinds();       // place `kind`
const Choices& themes();           // settings `theme`
const Choices& treeSides();        // settings `defaultTreeView`, `enabledTreeSides`
const Choices& treeDesigns();      // settings `treeDesign`
const Choices& lockTimeouts();     // settings.privacy `lockTimeout`
const Choices& storageModes();     // settings `storageMode`
const Choices& socialPlatforms();  // `fields.platform` of a social item
const Choices& groupPlatforms();   // `fields.platform` of a group item
const Choices& dnaCompanies();     // `fields.company`
const Choices& contactStatuses();  // `fields.contactStatus`

// Languages of localized names, in menu order.
const std::vector<std::string_view>& languages();
// Languages whose middle name may be a patronymic.
bool allowsPatronymic(std::string_view language);

// The `fields` keys of a research item kind (empty for an unknown kind).
const std::vector<std::string_view>& researchFieldKeys(std::string_view type);

const Choice* findChoice(const Choices& choices, std::string_view value);
// The label of a value, or the value itself when it is not listed.
std::string_view labelOf(const Choices& choices, std::string_view value);
// The colour of a value, or `fallback` when it has none.
std::string_view colourOf(const Choices& choices, std::string_view value, std::string_view fallback = {});

// Link kinds that make `from` a parent-like or child-like end.
bool isParentLikeLink(std::string_view kind);
bool isChildLikeLink(std::string_view kind);

} // namespace kh::model
