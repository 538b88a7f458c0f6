#pragma once

#include <QObject>

namespace tess {

// Shows a list window's Delete button only where Delete can do something:
// not in the users list (users are not deleted there), not in a picker,
// and not for a user without the kind's Edit right. Watches the
// application for list windows being shown.
class DeleteButtonPolicy : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tess
