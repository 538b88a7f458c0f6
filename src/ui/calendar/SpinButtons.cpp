/*
 * Turns a spin box into bare up and down arrows: the text part is read-only, cannot take focus and
 * is sized away, and each arrow step goes out as the stepped signal so the owner changes its own
 * box.
 */
#include "SpinButtons.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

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
    // Wide enough for the arrows and the frame, nothing for the text.
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), QAbstractSpinBox::sizeHint());
    // The up arrow's rectangle gives the width of the button column; the frame width is added once
    // per side.
    const QRect arrows = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    return {arrows.width() + 2 * style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &option, this),
            option.rect.height()};
}

} // namespace tess
