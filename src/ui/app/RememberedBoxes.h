#pragma once

#include "core/app/settings/RememberedValues.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <map>
#include <memory>

class QLineEdit;

namespace tess {

// The remembered-value boxes of an editor (city, country, department ...):
// each completes what is typed from its list, and two keys behave as the
// editors want them to:
// - Backspace with a selection (a completed tail) cuts the text to what
//   stands before the caret less one character;
// - Delete with a selection and the caret not at the start empties the box.
// Without a selection both keys act normally. Boxes that share a file
// ("afcity.dat" for two city boxes) share one list.
class RememberedBoxes : public QObject
{
    Q_OBJECT
public:
    explicit RememberedBoxes(QObject *parent = nullptr);
    ~RememberedBoxes() override;

    // Binds `box` to the list of `fileName` in the program folder (read once).
    void bind(QLineEdit *box, const QString &fileName);
    // Each bound box's current text remembered in its list and file.
    void rememberAll();
    // One text remembered in the list of `fileName`.
    void remember(const QString &fileName, const QString &text);
    const RememberedValues *list(const QString &fileName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RememberedValues *listFor(const QString &fileName);

    std::map<QString, std::unique_ptr<RememberedValues>> m_lists;
    QVector<QPair<QLineEdit *, QString>> m_boxes;
};

} // namespace tess
