#pragma once

#include "core/records/RecordKind.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace tess {

// Makes the child windows the main window holds: one list window per
// ListKind and the calendar window. The windows themselves live with their
// own folders and register a creator at start-up; until one is registered a
// placeholder stands in.
//
// A list window carries the object name "PersonListF", its kind's name in
// the "tag" property and its help context in "helpContext".
class ListWindowFactory
{
public:
    using ListCreator = std::function<QWidget *(RecordKind kind, QWidget *parent)>;
    using CalendarCreator = std::function<QWidget *(QWidget *parent)>;

    static void registerListWindow(ListCreator creator);
    static void registerCalendarWindow(CalendarCreator creator);

    static QWidget *createListWindow(RecordKind kind, QWidget *parent);
    static QWidget *createCalendarWindow(QWidget *parent);

    // The caption of a kind's list window.
    static QString captionOf(RecordKind kind);
    static int helpContextOf(RecordKind kind);

private:
    static ListCreator &listCreator();
    static CalendarCreator &calendarCreator();
};

} // namespace tess
