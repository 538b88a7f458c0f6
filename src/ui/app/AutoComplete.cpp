#include "AutoComplete.h"

#include "core/app/settings/RememberedValues.h"

#include <QLineEdit>

namespace tess {

AutoComplete::AutoComplete(QLineEdit *edit, const RememberedValues *values)
    : QObject(edit), m_edit(edit), m_values(values)
{
    connect(edit, &QLineEdit::textEdited, this, &AutoComplete::onTextEdited);
}

void AutoComplete::onTextEdited(const QString &text)
{
    // m_lastTyped is what the user typed, without the completed tail: an
    // edit that is not longer than it deleted something, and deleting must
    // not bring back what the user just removed.
    const bool shrinking = text.size() <= m_lastTyped.size();
    m_lastTyped = text;
    if (shrinking || text.isEmpty() || m_edit->cursorPosition() != text.size())
        return;
    const QString match = m_values->completionFor(text);
    if (match.isEmpty() || match.size() == text.size())
        return;
    const int typed = text.size();
    m_edit->setText(match);
    m_edit->setSelection(match.size(), typed - match.size()); // caret at the typing point, tail selected
}

} // namespace tess
