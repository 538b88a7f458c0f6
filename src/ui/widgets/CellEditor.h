#pragma once

#include "CellEditorKind.h"
#include "DateBox.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <QLineEdit>
#include <QToolButton>

namespace tess {

// The in-cell editor of one editable-grid cell: a text box (with a spinner
// for numbers), a date picker, or the picker, delete and action buttons,
// as the column's editor kind asks. It places itself over the cell and
// reports what the user does; the grid decides where values go.
class CellEditor : public QWidget
{
    Q_OBJECT
public:
    CellEditor(CellEditorKind kind, bool showDelete, QWidget *parent);

    CellEditorKind kind() const { return m_kind; }
    bool hasTextBox() const { return m_text != nullptr; }
    bool hasDatePicker() const { return m_date != nullptr; }
    bool deleteShown() const;

    // The column's caption names the text box and the date picker.
    void setCaption(const QString &caption);
    QString text() const;
    void setText(const QString &text);
    QDate date() const;
    void setDate(const QDate &date);
    // Why the date box's text cannot go into the cell (no date), naming the
    // column; empty when it can or there is no date box.
    QString dateRefusal() const;

    // Lays the parts out over `cell` (viewport coordinates); `inset` is the
    // 10 twips text boxes and the date picker stay inside the cell.
    void placeInCell(const QRect &cell, int inset);
    // Puts the keyboard into the text box or date picker, text selected.
    void focusInput();
    // The text box's (or date box's) own position for the typed first
    // character.
    void typeText(const QString &text);

    QLineEdit *textBox() const { return m_text; }
    DateBox *datePicker() const { return m_date; }
    QToolButton *pickerButton() const { return m_picker; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *actionButton() const { return m_action; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // Up sets the text to its whole-number value + 1, down to value - 1; a
    // text that is no number counts as 0.
    static QString spunText(const QString &text, int delta);

signals:
    void commitRequested();
    void cancelRequested();
    void navigateRequested(int key);
    void focusLeft();
    void spun(int delta);
    void addClicked();
    void deleteClicked();
    void actionClicked();
    void textDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *makeButton(const QString &text, const QIcon &icon, const QString &toolTip);
    void spin(int delta);
    bool handleKey(QObject *watched, class QKeyEvent *key);

    CellEditorKind m_kind;
    QPointer<QLineEdit> m_text;
    QPointer<DateBox> m_date;
    QPointer<QToolButton> m_picker;
    QPointer<QToolButton> m_delete;
    QPointer<QToolButton> m_action;
    QPointer<QToolButton> m_up;
    QPointer<QToolButton> m_down;
};

} // namespace tess
