#include "RecordSheetPairs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

#include <algorithm>

namespace tess {

namespace {

QString withoutMnemonic(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
            out += caption.at(++i); // "&&" is a literal ampersand
            continue;
        }
        out += caption.at(i);
    }
    return out.trimmed();
}

bool isPassword(const QWidget *input)
{
    const auto *line = qobject_cast<const QLineEdit *>(input);
    if (!line) {
        if (const auto *combo = qobject_cast<const QComboBox *>(input))
            line = combo->lineEdit();
    }
    return line && line->echoMode() != QLineEdit::Normal;
}

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w);
}

// A part of another control (a combo's or spin box's own text box, a
// grid's cell editor), printed through that control if at all.
bool isInnerPart(const QWidget *w, const QWidget *page)
{
    for (const QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
    }
    return false;
}

// The caption of an input without a label: its own name (a further line
// of an address, a time beside its date), else the title of its group.
QString unlabelledCaption(const QWidget *input, const QWidget *page)
{
    const QString own = input->accessibleName().trimmed();
    if (!own.isEmpty())
        return own;
    for (const QWidget *p = input->parentWidget(); p && p != page; p = p->parentWidget()) {
        if (const auto *group = qobject_cast<const QGroupBox *>(p))
            return withoutMnemonic(group->title());
    }
    return {};
}

struct Placed {
    QPoint at;
    int order = 0;
    SheetPair pair;
    bool isLabel = false; // a caption of its own (a label or a check box)
    int column = 0;
};

// The form's columns are where its captions start (near lefts are one);
// a field without a caption (further address lines, a time beside its
// date) belongs to the column whose captions it follows.
void assignColumns(QVector<Placed> &placed)
{
    QVector<int> lefts;
    for (const Placed &p : std::as_const(placed)) {
        if (p.isLabel)
            lefts.append(p.at.x());
    }
    std::sort(lefts.begin(), lefts.end());
    QVector<int> columns;
    for (int x : std::as_const(lefts)) {
        if (columns.isEmpty() || x - columns.last() > 40)
            columns.append(x);
    }
    for (Placed &p : placed) {
        p.column = 0;
        for (int c = 0; c < columns.size(); ++c) {
            if (p.at.x() + 40 >= columns[c])
                p.column = c;
        }
    }
}

} // namespace

QString shownValue(const QWidget *input)
{
    if (const auto *w = qobject_cast<const QLineEdit *>(input))
        return w->text();
    if (const auto *w = qobject_cast<const QPlainTextEdit *>(input))
        return w->toPlainText();
    if (const auto *w = qobject_cast<const QTextEdit *>(input))
        return w->toPlainText();
    if (const auto *w = qobject_cast<const QComboBox *>(input))
        return w->currentText();
    if (const auto *w = qobject_cast<const QAbstractSpinBox *>(input))
        return w->text(); // dates, times and numbers as the box shows them
    if (const auto *w = qobject_cast<const QCheckBox *>(input))
        return w->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    if (const auto *w = qobject_cast<const QLabel *>(input))
        return w->text();
    return input ? input->property("text").toString() : QString();
}

QVector<SheetPair> collectSheetPairs(QWidget *page)
{
    QVector<SheetPair> pairs;
    if (!page)
        return pairs;
    // Positions are read from the layout, also for a page not shown yet.
    for (QLayout *layout : page->findChildren<QLayout *>())
        layout->activate();
    if (page->layout())
        page->layout()->activate();

    QVector<Placed> placed;
    QSet<const QWidget *> labelled;
    int order = 0;
    const QList<QWidget *> children = page->findChildren<QWidget *>();
    for (QWidget *child : children) {
        auto *label = qobject_cast<QLabel *>(child);
        if (!label || !label->buddy())
            continue;
        QWidget *buddy = label->buddy();
        labelled.insert(buddy);
        if (!label->isVisibleTo(page) || !buddy->isVisibleTo(page) || isPassword(buddy))
            continue;
        placed.append({label->mapTo(page, QPoint(0, label->height() / 2)), order++,
                       {withoutMnemonic(label->text()), shownValue(buddy)}, true});
    }
    for (QWidget *child : children) {
        auto *box = qobject_cast<QCheckBox *>(child);
        if (!box || labelled.contains(box) || !box->isVisibleTo(page))
            continue;
        placed.append({box->mapTo(page, QPoint(0, box->height() / 2)), order++,
                       {withoutMnemonic(box->text()), shownValue(box)}, true});
    }
    // Inputs without a label of their own (further address lines, a time
    // beside its date); boxes nobody types in (a grid's totals) are not
    // record fields.
    for (QWidget *child : children) {
        if (!isInput(child) || labelled.contains(child) || !child->isVisibleTo(page) || isPassword(child)
            || child->focusPolicy() == Qt::NoFocus || isInnerPart(child, page))
            continue;
        placed.append({child->mapTo(page, QPoint(0, child->height() / 2)), order++,
                       {unlabelledCaption(child, page), shownValue(child)}});
    }
    // Each column of the form is printed whole, as the editor reads; within
    // it, widgets of one row sit on about the same middle line.
    assignColumns(placed);
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        if (a.column != b.column)
            return a.column < b.column;
        const int ya = a.at.y() / 8, yb = b.at.y() / 8;
        if (ya != yb)
            return ya < yb;
        if (a.at.x() != b.at.x())
            return a.at.x() < b.at.x();
        return a.order < b.order;
    });
    for (const Placed &p : std::as_const(placed))
        pairs.append(p.pair);
    return pairs;
}

} // namespace tess
