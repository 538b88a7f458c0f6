/*
 * Locks every editing widget under a window while leaving its values visible: text editors become
 * read-only, combo and spin boxes are disabled, command buttons other than Cancel and Help are
 * disabled, and item views stop editing. A null window is left alone.
 */
#include "MakeFormReadOnly.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace tess {

void makeFormReadOnly(QWidget *window)
{
    if (!window)
        return;
    // The line edit inside a spin box is skipped; the spin box itself is disabled below.
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            e->setReadOnly(true);
    for (QTextEdit *e : window->findChildren<QTextEdit *>())
        e->setReadOnly(true);
    for (QPlainTextEdit *e : window->findChildren<QPlainTextEdit *>())
        e->setReadOnly(true);
    // A locked combo box keeps showing its value but offers no choice.
    for (QComboBox *c : window->findChildren<QComboBox *>()) {
        c->setProperty("readOnly", true);
        c->setEnabled(false);
    }
    for (QAbstractSpinBox *s : window->findChildren<QAbstractSpinBox *>())
        s->setEnabled(false);
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            continue; // not command buttons; with OK disabled nothing they change is saved
        const QString caption = b->text();
        // Captions are compared literally, so only "&Cancel", "Cancel" and "&Help" stay enabled.
        if (caption == QLatin1String("&Cancel") || caption == QLatin1String("Cancel") || caption == QLatin1String("&Help"))
            continue;
        b->setEnabled(false);
    }
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace tess
