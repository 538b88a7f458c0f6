#pragma once

#include <QWidget>

namespace tess {

// The up/down pair beside a number box of the project editor. It only
// reports the click; the box's owner applies the step and its limits.
class SpinButtons : public QWidget
{
    Q_OBJECT
public:
    // Buttons are named `name` + "Up" / "Down" and spoken as `caption`
    // + " up" / " down".
    SpinButtons(const QString &name, const QString &caption, QWidget *parent = nullptr);

signals:
    void stepped(int direction); // +1 up, -1 down
};

} // namespace tess
