#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace tess {

// The program's one date box: the user types a whole date in the short
// date format (or any form dateInput reads), over a selection or into a
// cleared box; Up and Down move it a day; the calendar button picks one.
// The text is read when editing ends (Enter, leaving the box) and shown
// again in the short date format; a text that is no date stays as typed,
// and the window refuses to store it, naming the box (refusal()). A box
// that may hold no date (setNullable) is cleared by deleting its text (or
// Delete at its end); a blank one that needs a date is refused the same way.
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    DateBox(const QString &objectName, const QString &caption, QWidget *parent);

    void setNullable(bool nullable) { m_nullable = nullable; }
    bool isNullable() const { return m_nullable; }

    // The date the text gives; while the text is no date, the last date it
    // gave (never a silent blank). Null when blank.
    QDate date() const;
    // Shows `date` (null: blank) and reports a change as dateChanged.
    void setDate(const QDate &date);

    // Reads the typed text: a date is shown in the short date format and a
    // change reported as dateChanged; true unless refusal() has a reason.
    bool commit();
    // Why the text cannot be stored: no date, or blank where a date is
    // needed; empty when it can. Names the box by its accessible name.
    QString refusal() const;

    // Commits every date box of `window` the user can change; the first
    // that refuses comes back (its reason in refusal()), none when all hold
    // what they must.
    static DateBox *commitAll(QWidget *window);

    // The calendar once it was opened; none before.
    QCalendarWidget *calendar() const { return m_calendar; }
    // Opens the calendar on the box's date (today when blank).
    void showCalendar();

signals:
    // The date the box holds changed: by a read text, a step, the calendar
    // or setDate. Not sent while a date is being typed.
    void dateChanged(const QDate &date);
    // The user changed the box in any way (typing included).
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void accept(const QDate &date);
    void step(int days);

    QDate m_date;
    bool m_nullable = false;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace tess
