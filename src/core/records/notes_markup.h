// The small markup of research notes (headings, bullet lists, code, bold, italic, links) turned
// into safe HTML for rich text and exports, or into plain text. No text the user typed can become
// active content: every character of it is escaped, and only fixed tags are ever produced.
#pragma once

#include <string>
#include <string_view>

namespace kh::records {

// What a link written as [text](address) becomes in HTML.
enum class NotesLinks {
    TextOnly, // its text alone (what the notes preview and the item view show)
    Admitted, // an anchor when the address is a web, mail or phone link, else its text alone
};

// The notes as an HTML fragment: <h1>–<h3>, <ul><li>, <p>, <code>, <strong>, <em> and (with
// NotesLinks::Admitted) <a href>. Empty for blank notes.
std::string notesToHtml(std::string_view notes, NotesLinks links = NotesLinks::TextOnly);

// The notes without their marks: headings and paragraphs as their text, list items as "• " and the
// text, links as their text; one line per block, empty lines kept between blocks.
std::string notesToPlainText(std::string_view notes);

// A web, mail or phone address (http, https, mailto, tel; any letter case), with nothing before
// the scheme and no white space or control character anywhere.
bool isAdmittedLink(std::string_view address);

} // namespace kh::records
