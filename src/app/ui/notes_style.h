// The notebook's own looks (folder entries, the writing surfaces, the Book Writer, photo tiles),
// in the style sheet's token language ("@accent", "@radiuspx").
#pragma once

#include <QString>

namespace kh::app {

QString notesStyleRules();

} // namespace kh::app
