#include "ListWindowFactory.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tess {

namespace {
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

QString ListWindowFactory::captionOf(const QString &kind)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("Person"), QStringLiteral("Persons")},   {QStringLiteral("Material"), QStringLiteral("Materials")},
        {QStringLiteral("Account"), QStringLiteral("Account")},  {QStringLiteral("Document"), QStringLiteral("Document")},
        {QStringLiteral("Company"), QStringLiteral("Companies")}, {QStringLiteral("Project"), QStringLiteral("Projects")},
        {QStringLiteral("Task"), QStringLiteral("Task")},        {QStringLiteral("User"), QStringLiteral("Users")},
    };
    return captions.value(kind, kind);
}

int ListWindowFactory::helpContextOf(const QString &kind)
{
    static const QHash<QString, int> contexts = {
        {QStringLiteral("Person"), 1010},  {QStringLiteral("Material"), 1015}, {QStringLiteral("Account"), 1018},
        {QStringLiteral("Document"), 2900}, {QStringLiteral("Company"), 1005}, {QStringLiteral("Project"), 1007},
        {QStringLiteral("Task"), 1012},    {QStringLiteral("User"), 1100},
    };
    return contexts.value(kind, 1000);
}

QWidget *ListWindowFactory::createListWindow(const QString &kind, QWidget *parent)
{
    QWidget *w = listCreator() ? listCreator()(kind, parent) : nullptr;
    if (!w)
        w = placeholder(QStringLiteral("PersonListF"), captionOf(kind), parent);
    w->setProperty("tag", kind);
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
