#pragma once

#include <QObject>

class QLineEdit;

namespace tess {

class RememberedValues;

// Completes a text box from a remembered-value list as the user types: the
// first entry that begins with the typed text (without regard to case)
// fills the box, the caret stays where the typing ended and the completed
// tail is selected, so the next key press replaces it.
class AutoComplete : public QObject
{
    Q_OBJECT
public:
    // `values` must outlive the binding.
    AutoComplete(QLineEdit *edit, const RememberedValues *values);

private:
    void onTextEdited(const QString &text);

    QLineEdit *m_edit;
    const RememberedValues *m_values;
    QString m_lastTyped;
};

} // namespace tess
