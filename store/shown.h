#pragma once

// How a text from outside (the feed, the database, the user) is put on screen among the program's own words.
// Bidirectional controls in a name let it pose as another: "\u202Eevil.exe\u202C" would show as "exe.live", and a
// right-to-left name could reorder the figures written after it. Every window shows such texts through
// shownText(); what is stored, recorded and exported keeps the text exactly as it came.

#include <QString>

namespace store {

// The text with each embedding, override and isolate control (U+202A-U+202E, U+2066-U+2069) replaced by a visible
// mark naming it ("⟨RLO⟩"), wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE when it still holds
// right-to-left text, so that it cannot reorder what stands around it. A text of left-to-right letters, digits and
// punctuation only comes back unchanged: it cannot reorder anything.
QString shownText(const QString &outside);

} // namespace store
