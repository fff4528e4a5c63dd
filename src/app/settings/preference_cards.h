// The cards of Settings that edit preferences in the document's settings: the theme, the family
// trees the user maps, the research workspace and how photos and documents are kept.
#pragma once

#include "app/settings/settings_card.h"

class QLabel;

namespace kh::app {

class Select;
class ToggleRow;

class AppearanceCard : public SettingsCard {
    Q_OBJECT
public:
    explicit AppearanceCard(ViewContext& context);
    void refresh() override;

private:
    Select* theme_;
};

// The family sides in their fixed order, with their labels and descriptions.
struct FamilySide {
    QString value, label, description;
};
const QList<FamilySide>& familySides();

class FamilyTreeCard : public SettingsCard {
    Q_OBJECT
public:
    explicit FamilyTreeCard(ViewContext& context);
    void refresh() override;

private:
    QStringList enabledSides() const;
    void setSide(const QString& side, bool on);
    QList<ToggleRow*> rows_;
    Select* defaultView_;
};

class ResearchCard : public SettingsCard {
    Q_OBJECT
public:
    explicit ResearchCard(ViewContext& context);
    void refresh() override;

private:
    ToggleRow* row_;
};

class StorageCard : public SettingsCard {
    Q_OBJECT
public:
    explicit StorageCard(ViewContext& context);
    void refresh() override;

private:
    Select* mode_;
};

} // namespace kh::app
