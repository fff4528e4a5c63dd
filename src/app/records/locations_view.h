// Locations: the places that matter to the user's story, the places their profile and timeline
// suggest (one click adds one), the place editor and removal with confirmation.
#pragma once

#include "app/ui/view_page.h"
#include "core/records/location_suggestions.h"

#include <vector>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class Card;

class LocationsView : public ViewPage {
    Q_OBJECT
public:
    explicit LocationsView(ViewContext& context);

    QPushButton* addButton() const { return add_; }
    const std::vector<records::LocationSuggestion>& suggestions() const { return suggestions_; }
    Card* suggestionsCard() const { return suggestionsCard_; }
    QWidget* emptyCard() const { return emptyCard_; }
    QWidget* placesGrid() const { return grid_; }

    void openEditor(const QString& placeId); // empty: add a new place
    void askRemove(const QString& placeId);
    void addSuggestion(const QString& key);

protected:
    void refresh(const model::StoreChange& change) override;
    void restyle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSuggestions();
    void showPlaces();
    void arrangeGrid();
    int columnsFor(int width) const;

    std::vector<records::LocationSuggestion> suggestions_;
    QPushButton* add_;
    Card* suggestionsCard_;
    QVBoxLayout* suggestionRows_;
    QWidget* emptyCard_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    std::vector<QWidget*> placeCards_;
    int columns_ = 0;
};

} // namespace kh::app
