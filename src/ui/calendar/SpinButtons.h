#pragma once

#include <QAbstractSpinBox>

namespace tess {

// An up-down control beside a text box: only its arrows show; each click
// reports a step up (+1) or down (-1), and the owner changes the box.
class SpinButtons : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit SpinButtons(QWidget *parent = nullptr);
    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    void stepped(int steps);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

} // namespace tess
