#pragma once
// Can a screen reader or a test robot use this window? audit() lists each
// input without a name (no label buddy, no accessible name), each button
// without a caption, each tab without a caption and each grid whose cells
// do not say what they show. Every window's test calls VERIFY_ACCESSIBLE.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QtTest>

namespace accessibility {

inline QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// An input's name as a screen reader announces it before any value: its
// own accessible name or its label's caption. (Qt falls back to a combo
// box's current text, which names nothing.)
inline bool hasNameOrLabel(QWidget *w, QWidget *window)
{
    if (!w->accessibleName().trimmed().isEmpty())
        return true;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == w && !label->text().trimmed().isEmpty())
            return true;
    return false;
}

inline QString describe(const QWidget *w)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Parts Qt builds inside its own controls (a combo's line edit, a spin
// box's text, scroll bars, a tab bar's scroll arrows, a toolbar's
// extension button): they are named by the control they belong to.
inline bool isInnerPart(const QWidget *w, const QWidget *window)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    if (qobject_cast<const QScrollBar *>(w) || qobject_cast<const QHeaderView *>(w))
        return true;
    // Editors a grid opens inside its cells are ours and are checked; the
    // grid's other parts (corner button, headers) are the grid's.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (p->objectName() == QLatin1String("qt_scrollarea_viewport")
            && qobject_cast<const QAbstractItemView *>(p->parentWidget()))
            return false;
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QTabBar *>(p)
            || (p->objectName().startsWith(QLatin1String("qt_"))
                && p->objectName() != QLatin1String("qt_scrollarea_viewport")))
            return true;
    }
    return false;
}

inline bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractSlider *>(w)
           || qobject_cast<const QAbstractItemView *>(w);
}

// The text of up to the first three rows of a grid as the model shows it
// and as its accessible cells expose it.
inline QStringList gridProblems(QAbstractItemView *view)
{
    QStringList problems;
    QAbstractItemModel *model = view->model();
    if (!model)
        return problems;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = iface ? iface->tableInterface() : nullptr;
    if (!table) {
        problems << describe(view) + QStringLiteral(": no accessible table");
        return problems;
    }
    const int rows = qMin(3, model->rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString shown = model->index(r, c).data(Qt::DisplayRole).toString();
            if (shown.isEmpty())
                continue;
            QAccessibleInterface *cell = table->cellAt(r, c);
            const QString spoken = cell ? cell->text(QAccessible::Name) : QString();
            if (spoken != shown)
                problems << QStringLiteral("%1: cell (%2, %3) shows \"%4\" but says \"%5\"")
                                .arg(describe(view))
                                .arg(r)
                                .arg(c)
                                .arg(shown, spoken);
        }
    }
    return problems;
}

inline QStringList audit(QWidget *window)
{
    QStringList problems;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (isInnerPart(w, window))
            continue;
        if (isInput(w) && (accessibleName(w).isEmpty() || !hasNameOrLabel(w, window)))
            problems << describe(w) + QStringLiteral(": input without a name (no label buddy, no accessible name)");
        if (qobject_cast<QAbstractButton *>(w) && accessibleName(w).isEmpty())
            problems << describe(w) + QStringLiteral(": button without a caption");
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).trimmed().isEmpty() && tabs->accessibleTabName(i).isEmpty())
                    problems << describe(w) + QStringLiteral(": tab %1 without a caption").arg(i);
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            problems << gridProblems(view);
    }
    return problems;
}


} // namespace accessibility

#define VERIFY_ACCESSIBLE(window)                                                                    \
    do {                                                                                             \
        const QStringList problems_ = accessibility::audit(window);                                  \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QLatin1Char('\n'))));                \
    } while (false)
