#include "NullableDate.h"

#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>

namespace tess {

namespace {

// Below any real date; shown as blank.
const QDate kNoDate(1753, 1, 1);

// A blank box starts at today when the user reaches for it (the calendar
// button, a digit, Up or Down); Delete makes it blank again.
class NullableDateFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QDateEdit *>(watched);
        if (!edit || edit->isReadOnly() || !edit->isEnabled())
            return false;
        const bool blank = edit->date() <= kNoDate;
        if (event->type() == QEvent::MouseButtonPress && blank) {
            edit->setDate(QDate::currentDate());
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Delete) {
                edit->setDate(kNoDate);
                return true;
            }
            if (blank && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || !key->text().trimmed().isEmpty())) {
                edit->setDate(QDate::currentDate());
                return key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
            }
        }
        return false;
    }
};

} // namespace

void makeNullable(QDateEdit *edit)
{
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->installEventFilter(new NullableDateFilter(edit));
}

void setNullableDate(QDateEdit *edit, const QVariant &value)
{
    const QDateTime at = value.toDateTime();
    edit->setDate(value.isNull() || !at.isValid() ? kNoDate : at.date());
}

QVariant nullableDate(const QDateEdit *edit)
{
    if (edit->date() <= kNoDate)
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(edit->date(), QTime(0, 0));
}

} // namespace tess
