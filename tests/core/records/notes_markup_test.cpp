// Notes markup: blocks and inline marks as written, and nothing the user types ever becomes active
// content in the HTML.
#include "core/records/notes_markup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using kh::records::isAdmittedLink;
using kh::records::NotesLinks;
using kh::records::notesToHtml;
using kh::records::notesToPlainText;

namespace {

// Pairs a notes text with the exact HTML expected from it.
struct Case {
    const char* notes;
    const char* html;
};

// Every "<" of the output opens one of the tags the markup makes, and every link is admitted.
bool onlyMarkupTags(const std::string& html) {
    // Every tag the markup may produce. The opening anchor is left out because its href varies; it
    // is checked separately below.
    static const std::vector<std::string> tags{
        "<h1>", "</h1>", "<h2>",   "</h2>",   "<h3>",     "</h3>",     "<ul>", "</ul>", "<li>", "</li>",
        "<p>",  "</p>",  "<code>", "</code>", "<strong>", "</strong>", "<em>", "</em>", "</a>"};
    static const std::regex admitted(R"(^(https?://|mailto:|tel:))", std::regex::icase);
    // Each search resumes one past the last '<', so every '<' in the output is checked.
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const std::string_view rest = std::string_view(html).substr(at);
        if (rest.starts_with("<a href=\"")) {
            const std::size_t end = rest.find("\">");
            // 9 is the length of the prefix <a href=", so the address runs from there up to the
            // closing quote.
            const std::string address(rest.substr(9, end - 9));
            // Rejects an anchor with no closing quote, an address holding <, > or a raw quote, or
            // a scheme outside the list.
            if (end == std::string_view::npos || address.find_first_of("<>\"") != std::string::npos ||
                !std::regex_search(address, admitted))
                return false;
            continue;
        }
        // Any other '<', such as one typed by the user and left unescaped, fails the check.
        if (std::none_of(tags.begin(), tags.end(),
                         [&](const std::string& tag) { return rest.starts_with(tag); }))
            return false;
    }
    return true;
}

} // namespace

TEST(NotesMarkup, BlocksAndInlineMarks) {
    // Headings need one to three # followed by a space. Lines starting with * or -, even indented,
    // join one list until a blank line or a plain line ends it. Trailing blanks and \r are
    // trimmed. Code spans stop emphasis inside them. A single * pair emphasises even across
    // spaces, but a lone ** does not. Without admitted links, a link keeps only its text. An empty
    // link text or a missing target stays literal. Blank input gives an empty string.
    const Case cases[] = {
        {"# One\n## Two\n### Three", "<h1>One</h1><h2>Two</h2><h3>Three</h3>"},
        {"#### Four", "<p>#### Four</p>"},
        {"#NoBlank", "<p>#NoBlank</p>"},
        {"Met her **twice** in *May*", "<p>Met her <strong>twice</strong> in <em>May</em></p>"},
        {"* item", "<ul><li>item</li></ul>"},
        {"- a\n  * b\n\n- c", "<ul><li>a</li><li>b</li></ul><ul><li>c</li></ul>"},
        {"- a\nthen", "<ul><li>a</li></ul><p>then</p>"},
        {"first  \r\nsecond\t", "<p>first</p><p>second</p>"},
        {"run `a*b*` now", "<p>run <code>a*b*</code> now</p>"},
        {"**a `b` c**", "<p><strong>a <code>b</code> c</strong></p>"},
        {"**bold *and italic* here**", "<p><strong>bold <em>and italic</em> here</strong></p>"},
        {"see [her profile](https://example.org/p?a=1&b=2)", "<p>see her profile</p>"},
        {"[**Ann**](https://example.org)", "<p><strong>Ann</strong></p>"},
        {"a ** b", "<p>a ** b</p>"},
        {"2 * 3 * 4", "<p>2 <em> 3 </em> 4</p>"},
        {"``x`", "<p>`<code>x</code></p>"},
        {"[](https://example.org) [a]", "<p>[](https://example.org) [a]</p>"},
        {"Tom & Jerry <3", "<p>Tom &amp; Jerry &lt;3</p>"},
        {"", ""},
        {"\n\n  \n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notesToHtml(c.notes), c.html) << c.notes;
}

TEST(NotesMarkup, AdmittedLinksOnlyForWebMailAndPhone) {
    // Only http, https, mailto and tel targets, in any case, become anchors. Any other target is
    // dropped and the label stays. In "javascript:alert(1)" the target ends at the first ')', so
    // the second one is left as text. Addresses with a leading space, a tab or spaces inside are
    // refused.
    const Case cases[] = {
        {"[site](https://example.org/a?x=1&y=2)",
         "<p><a href=\"https://example.org/a?x=1&amp;y=2\">site</a></p>"},
        {"[write](mailto:ann@example.org)", "<p><a href=\"mailto:ann@example.org\">write</a></p>"},
        {"[call](TEL:+441234)", "<p><a href=\"TEL:+441234\">call</a></p>"},
        {"[*x*](http://example.org)", "<p><a href=\"http://example.org\"><em>x</em></a></p>"},
        {"[x](javascript:alert(1))", "<p>x)</p>"},
        {"[x](JaVaScRiPt:alert)", "<p>x</p>"},
        {"[x](data:text/html;base64,PHNjcmlwdD4=)", "<p>x</p>"},
        {"[x](vbscript:msgbox)", "<p>x</p>"},
        {"[x](file:///etc/passwd)", "<p>x</p>"},
        {"[x](//evil.example)", "<p>x</p>"},
        {"[x]( javascript:alert)", "<p>x</p>"},
        {"[x](java\tscript:alert)", "<p>x</p>"},
        {"[x](https://a.example\" onmouseover=\"alert)", "<p>x</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notesToHtml(c.notes, NotesLinks::Admitted), c.html) << c.notes;

    // A quote in an admitted address cannot leave the attribute.
    const std::string quoted = notesToHtml("[x](https://a.example/\"onclick=\"y)", NotesLinks::Admitted);
    // With no blank in it, this address is admitted, but the quote is written as &quot;, so the
    // href attribute stays closed.
    EXPECT_EQ(quoted, "<p><a href=\"https://a.example/&quot;onclick=&quot;y\">x</a></p>");
}

TEST(NotesMarkup, HostileNotesProduceNoActiveContent) {
    const char* hostile[] = {
        "<script>alert(1)</script>",
        "# <img src=x onerror=alert(1)>",
        "- <a href=\"javascript:alert(1)\">x</a>",
        "**<iframe src=data:text/html,x>**",
        "`</code><script>x</script>`",
        "[<b>x</b>](https://example.org/\"><script>)",
        "<svg/onload=alert(1)>\n* <style>*{}</style>",
        "&lt;script&gt; stays text",
        "[x](javascript:alert(1))\n[y](data:text/html,<script>)",
        "<!-- comment --><![CDATA[x]]>",
        "nul\x01\x7f and \x1b[31m escapes",
    };
    for (const char* notes : hostile) {
        // Every input is checked both with links shown as text and with admitted links.
        for (const auto links : {NotesLinks::TextOnly, NotesLinks::Admitted}) {
            const std::string html = notesToHtml(notes, links);
            EXPECT_TRUE(onlyMarkupTags(html)) << notes << " -> " << html;
            // The control byte from the last input must not reach the output.
            EXPECT_EQ(html.find('\x01'), std::string::npos) << html;
        }
    }
    // Entities typed by the user are escaped again, so they show literally instead of turning into
    // markup.
    EXPECT_EQ(notesToHtml("&lt;script&gt;"), "<p>&amp;lt;script&amp;gt;</p>");
}

TEST(NotesMarkup, LongUnclosedMarksFinish) {
    // Runs of opening marks with no partner once made the scan quadratic.
    for (const std::string unit : {"*", "[", "`", "**a", "[a](", "*a* ", "[a](b) "}) {
        std::string notes;
        // Repeats the unit until the notes reach about 200000 characters. The test finishing at
        // all is part of the check.
        while (notes.size() < 200000)
            notes += unit;
        const std::string html = notesToHtml(notes, NotesLinks::Admitted);
        // A long output shows the unclosed marks were kept as text rather than lost.
        EXPECT_GT(html.size(), 1000u) << unit;
        EXPECT_TRUE(onlyMarkupTags(html)) << unit;
    }
}

TEST(NotesMarkup, PlainTextDropsTheMarks) {
    // Plain text drops heading marks, emphasis, link targets and code ticks. List items become "•
    // " lines, runs of blank lines collapse to one, and the trailing blanks are trimmed away.
    EXPECT_EQ(
        notesToPlainText("# Search\n\n\nMet her **twice** in *May*\n- [site](https://x.org)\n* `code`\n\n"),
        "Search\n\nMet her twice in May\n• site\n• code");
    // Plain text is not HTML-escaped: tags and ampersands stay as typed.
    EXPECT_EQ(notesToPlainText("<b>kept as typed</b> & more"), "<b>kept as typed</b> & more");
    EXPECT_EQ(notesToPlainText("  \n"), "");
}

TEST(NotesMarkup, AdmittedLinkSchemes) {
    // A link is admitted only with an http(s):// scheme or mailto:/tel:, followed by something.
    // "https:x" lacks the slashes, and a scheme alone is refused. Any blank or control character
    // anywhere refuses the link, even the space in "tel:+44 1".
    for (const char* ok : {"https://example.org", "HTTP://example.org/x", "mailto:a@b.org", "tel:+441"})
        EXPECT_TRUE(isAdmittedLink(ok)) << ok;
    for (const char* bad : {"javascript:alert(1)", "data:text/html,x", "file:///x", "ftp://x", "https:x",
                            "https://", "mailto:", "://x", "example.org", " https://x", "https://x\n",
                            "ht\ttp://x", "https\x01://x", "tel:+44 1"})
        EXPECT_FALSE(isAdmittedLink(bad)) << bad;
}
