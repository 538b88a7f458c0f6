#include "SpinButtons.h"

#include <QLineEdit>
#include <QStyle>

namespace tess {

SpinButtons::SpinButtons(QWidget *parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SpinButtons::stepBy(int steps) { emit stepped(steps); }

QSize SpinButtons::sizeHint() const
{
    const QSize full = QAbstractSpinBox::sizeHint();
    return {style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6, full.height()};
}

} // namespace tess
