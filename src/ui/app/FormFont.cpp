/*
 * Applies a FontSettings to a window and every descendant widget. Family and size go on each
 * widget. Text inputs and lists also get bold, italic and the text colour. Table and tree headers
 * get a bold font. The one-argument form reads the settings from AppState. When the window has no
 * layout, each control's geometry is restored after the font change, so hand-placed forms do not
 * shift.
 */
#include "FormFont.h"

#include "core/app/AppState.h"
#include "core/app/settings/FontSettings.h"
#include "core/reports/WindowsColor.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

namespace tess {

namespace {
// Starts from the widget's own font, so an empty name or a size that sizeApplies rejects leaves
// that part of the font unchanged.
QFont fontFor(const QFont &own, const FontSettings &s)
{
    QFont f = own;
    if (!s.name.isEmpty())
        f.setFamily(s.name);
    if (s.sizeApplies())
        f.setPointSizeF(s.effectiveSize());
    return f;
}

// Only these widget kinds get bold, italic and colour. QTableView and QTreeView are not among
// them, so grids get only family and size here, plus the colour set further down.
bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QListView *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}
} // namespace

void applyFormFont(QWidget *window) { applyFormFont(window, AppState::instance().fonts); }

void applyFormFont(QWidget *window, const FontSettings &s)
{
    if (!window)
        return;
    // Converted once and reused for every input and table in the loop.
    const QColor fore = colorFromWindows(s.foreColor);
    window->setFont(fontFor(window->font(), s));
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        // Font changes must not move or resize what the window laid out.
        const QRect geometry = w->geometry();
        QFont f = fontFor(w->font(), s);
        if (isInput(w)) {
            f.setBold(s.bold);
            f.setItalic(s.italic);
            setTextColor(w, fore);
        }
        w->setFont(f);
        // A table takes the text colour even though it is not an input, and both its headers are
        // made bold. A tree's single header is made bold the same way.
        if (auto *table = qobject_cast<QTableView *>(w)) {
            setTextColor(table, fore);
            for (QHeaderView *h : {table->horizontalHeader(), table->verticalHeader()}) {
                QFont hf = fontFor(h->font(), s);
                hf.setBold(true);
                h->setFont(hf);
            }
        } else if (auto *tree = qobject_cast<QTreeView *>(w)) {
            QFont hf = fontFor(tree->header()->font(), s);
            hf.setBold(true);
            tree->header()->setFont(hf);
        }
        // Top-level children are skipped. When the window has a layout, the layout owns the
        // geometry, so restoring the old rectangle would work against it.
        if (!w->isWindow() && !window->layout())
            w->setGeometry(geometry);
    }
}

} // namespace tess
