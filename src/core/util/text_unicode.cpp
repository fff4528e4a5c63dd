// QtCore does the Unicode tables and the collation; callers only see UTF-8 std::strings.
#include "core/util/text_unicode.h"

#include "core/util/id_index.h"

#include <algorithm>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace kh::util {

namespace {

QString toQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromQ(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// True when no byte has its high bit set; each function below then takes a path that needs no
// QString conversion.
bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string lowerCase(std::string_view utf8) {
    if (isAscii(utf8)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // Any non-ASCII byte sends the whole text through QString, so the lower-casing follows Qt's
    // Unicode case rules.
    return fromQ(toQ(utf8).toLower());
}

std::vector<std::string> lowerWords(std::string_view utf8) {
    std::vector<std::string> words;
    if (isAscii(utf8)) {
        std::string current;
        for (char c : utf8) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            // On the ASCII path only a-z and 0-9 count as word characters after lower-casing, so
            // "Anne-Marie O'Neil" gives anne, marie, o and neil.
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                current += c;
            } else if (!current.empty()) {
                words.push_back(std::move(current));
                current.clear();
            }
        }
        if (!current.empty())
            words.push_back(std::move(current));
        return words;
    }
    const QString text = toQ(utf8).toLower();
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty())
            words.push_back(fromQ(current));
        current.clear();
    };
    // Walks UTF-16 units and joins a surrogate pair into one code point, so a letter outside the
    // basic plane is judged as one character and both units are copied together. A lone surrogate
    // is judged on its own, is neither letter nor digit, and so ends the word.
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text[i].unicode();
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        if (QChar::isLetter(cp) || QChar::isDigit(cp))
            current.append(text.mid(i, len));
        else
            flush();
        i += len;
    }
    flush();
    return words;
}

std::string composeCanonical(std::string_view utf8) {
    if (isAscii(utf8))
        return std::string(utf8);
    return fromQ(toQ(utf8).normalized(QString::NormalizationForm_C));
}

// Builds a new collator for the current default locale on every call; for many texts, localeRanks
// makes each sort key only once.
int localeCompare(std::string_view a, std::string_view b) {
    return QCollator(QLocale()).compare(toQ(a), toQ(b));
}

std::vector<std::size_t> localeRanks(const std::vector<std::string>& texts) {
    // Each distinct text is keyed and sorted once: long lists repeat many texts (a big family
    // file repeats names), and comparing keys is most of the work.
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    // at[i] is the index of texts[i] among the distinct texts, below distinct.size(). The count
    // and rank loops rely on this.
    IdIndex distinct(texts.size());
    const std::vector<int> at = distinct.addAll(views);
    const std::size_t n = distinct.size();
    std::vector<std::size_t> count(n, 0);
    for (const int k : at)
        ++count[std::size_t(k)];
    QCollator collator{QLocale()};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        keys.push_back(collator.sortKey(toQ(distinct.key(int(k)))));
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = k;
    // A merge sort: it compares fewer times than std::sort, and comparing is the cost.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    // A text's rank is the number of texts that sort before it; equal keys share a rank.
    std::vector<std::size_t> rankOf(n);
    // A rank counts every input, duplicates included, that sorts earlier. For b, a, b, c the ranks
    // are 1, 0, 1, 3: one a precedes both copies of b, and c follows three texts.
    std::size_t before = 0, rank = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Because the rank moves only when the key changes, texts whose bytes differ but whose
        // keys compare equal take the rank of the first text in their group.
        if (k > 0 && keys[order[k - 1]].compare(keys[order[k]]) != 0)
            rank = before;
        rankOf[order[k]] = rank;
        before += count[order[k]];
    }
    std::vector<std::size_t> ranks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        ranks[i] = rankOf[std::size_t(at[i])];
    return ranks;
}

} // namespace kh::util
