/*
 * Holds one list-window creator and one calendar-window creator in function-local statics, and
 * registering a creator replaces the previous one. Each create call tries the registered creator.
 * When none is set or it returns null, a labelled placeholder widget is made instead. The result
 * then gets its "tag" property and, only if the creator left none, a help context.
 */
#include "ListWindowFactory.h"

#include "core/lists/ListKind.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tess {

namespace {
// The caption serves as both the widget's title and the text of its centred label.
QWidget *placeholder(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(objectName);
    w->setWindowTitle(caption);
    auto *label = new QLabel(QStringLiteral("%1 will appear here.").arg(caption), w);
    label->setObjectName(QStringLiteral("lblPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(label);
    return w;
}
} // namespace

ListWindowFactory::ListCreator &ListWindowFactory::listCreator()
{
    static ListCreator creator;
    return creator;
}

ListWindowFactory::CalendarCreator &ListWindowFactory::calendarCreator()
{
    static CalendarCreator creator;
    return creator;
}

void ListWindowFactory::registerListWindow(ListCreator creator) { listCreator() = std::move(creator); }

void ListWindowFactory::registerCalendarWindow(CalendarCreator creator) { calendarCreator() = std::move(creator); }

QString ListWindowFactory::captionOf(RecordKind kind)
{
    const ListKindInfo *info = listKindInfo(kind);
    // A kind without list info falls back to its record kind name for the caption, and to 1000 for
    // the help context below.
    return info ? info->caption : recordKindName(kind);
}

int ListWindowFactory::helpContextOf(RecordKind kind)
{
    const ListKindInfo *info = listKindInfo(kind);
    return info ? info->helpContext : 1000;
}

QWidget *ListWindowFactory::createListWindow(RecordKind kind, QWidget *parent)
{
    // A creator that returns null also gets the placeholder.
    QWidget *w = listCreator() ? listCreator()(kind, parent) : nullptr;
    if (!w)
        w = placeholder(QStringLiteral("PersonListF"), captionOf(kind), parent);
    // "tag" is always overwritten, while a "helpContext" the creator set is kept.
    w->setProperty("tag", recordKindName(kind));
    if (!w->property("helpContext").isValid())
        w->setProperty("helpContext", helpContextOf(kind));
    return w;
}

QWidget *ListWindowFactory::createCalendarWindow(QWidget *parent)
{
    QWidget *w = calendarCreator() ? calendarCreator()(parent) : nullptr;
    if (!w)
        w = placeholder(QStringLiteral("frmCalendar"), QStringLiteral("Calendar"), parent);
    w->setProperty("tag", QStringLiteral("Calendar"));
    if (!w->property("helpContext").isValid())
        w->setProperty("helpContext", 1000);
    return w;
}

} // namespace tess
