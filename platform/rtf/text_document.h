// The editor's document and the plain content model, converted both ways.
#pragma once

#include "rtf/rich_text.h"

class QTextDocument;

namespace kelvo::rtf {

// The document's whole content: one paragraph per block, a run per change of bold,
// italic, underline or point size.
RichText FromDocument(const QTextDocument& document);

// Replaces the document's whole content as one undoable edit, so undo brings the
// previous text back.
void ToDocument(const RichText& text, QTextDocument& document);

} // namespace kelvo::rtf
