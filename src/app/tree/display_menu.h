// "Display settings": how relation labels read on the chart for the shown side (family word,
// parent words, which cards carry the family tag, Mum or Mom, shortened distant ancestors).
// Every choice applies at once.
#pragma once

#include "app/tree/tree_menu.h"
#include "core/family/relation_labels.h"

#include <functional>
#include <utility>
#include <vector>

namespace kh::app {

class DisplayMenu : public TreeMenu {
    Q_OBJECT
public:
    explicit DisplayMenu(QWidget* parent = nullptr);
    // Shows the options of `side` ("birth", "adoptive" or "foster") set as in `labels`.
    void setState(const QString& side, const family::LabelSettings& labels);
    const family::LabelSettings& labels() const { return labels_; }

Q_SIGNALS:
    void labelsChanged(const kh::family::LabelSettings& labels);

private:
    using Options = std::vector<std::pair<std::string, QString>>; // value, label
    void rebuild();
    void addChoice(const QString& title, const Options& options, const std::string& current,
                   std::function<void(const std::string&)> choose);
    void addSectionTitle(const QString& title);
    void apply();

    QString side_ = QStringLiteral("birth");
    family::LabelSettings labels_;
};

} // namespace kh::app
