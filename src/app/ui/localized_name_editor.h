// Names in another language or script: one block per language with first, middle and last name;
// every edit recomputes the whole `name`.
#pragma once

#include "core/util/json.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace kh::app {

class LocalizedNameEditor : public QWidget {
    Q_OBJECT
public:
    using Json = kh::Json;

    // `patronymics`: whether the middle name may be a patronymic (everywhere but the user's
    // current name).
    explicit LocalizedNameEditor(bool patronymics, const QString& label = QString(),
                                 const QString& addLabel = QString(), QWidget* parent = nullptr);

    void setNames(const Json& names); // does not emit
    const Json& names() const { return names_; }
    QPushButton* addButton() const { return add_; }

    static const QStringList& languages();
    static bool usesPatronymic(const QString& language);
    // The non-empty trimmed parts joined by one blank: given, middle, family.
    static QString joinedName(const Json& entry);

Q_SIGNALS:
    void namesChanged(const Json& names);

private:
    void rebuild();
    QWidget* makeBlock(int index);
    void edited(int index, const char* key, const QString& value);

    bool patronymics_;
    Json names_ = Json::array();
    QVBoxLayout* blocks_;
    QPushButton* add_;
};

} // namespace kh::app
